// A Socket.IO server (the npm socket.io package, 4.x) for the tests and the
// stand-in, speaking as the yard-mapping service does on its placement
// namespace. Usage:
//   node socketio_server.cjs [--port N] [--nsp /ws/placements] [--polling-only]
//                            [--token T]... [--seed file.json]
//                            [--tls-cert server.pem --tls-key server.key]
// With a certificate and its key (PEM) it speaks https and wss only.
// Prints one JSON line per happening on stdout: {"type":"listening","port":N}
// first (with "tls": true over TLS), then "handshake" (the auth object and the transport), "connected",
// "disconnected", "event" (name and arguments), "ack". Reads one JSON command
// per line on stdin:
//   {"cmd":"allow","token":"T"}        accept a token (none given: any non-empty token)
//   {"cmd":"emit","event":"e","args":[...]}       to every socket of the namespace
//   {"cmd":"emitWithAck","event":"e","args":[...]}  and print each answer
//   {"cmd":"drop"}                     close every connection's transport
//   {"cmd":"state","yard":"Y","spots":[...],"placements":[...]}
//   {"cmd":"upsert","placement":{...}} store it, send "placement:upserted" to its yard
//   {"cmd":"remove","yard":"Y","id":"p1"}  forget it, send "placement:removed"
//   {"cmd":"big","bytes":N}            send an event carrying N bytes
//   {"cmd":"fill","yard":"Y","count":N,"bays":B[,"also":[...]]}
//                                      the yard's state: B bays and N placements
//                                      shaped as the service's (terminal details
//                                      included), then the placements of "also"
//   {"cmd":"stream","yard":"Y","count":N,"ms":T}
//                                      N "placement:upserted" to the yard over T ms,
//                                      in steps of 10 ms: the even ones move the
//                                      yard's filled placements (N/2 of them), the
//                                      odd ones are new; all "IN_OPERATION"; prints
//                                      {"type":"streamed"} at the end
// A "subscribe" with {"yard": Y} joins room Y and answers with the yard's
// "spots:snapshot" and "placements:snapshot".
const http = require("http");
const https = require("https");
const readline = require("readline");
const fs = require("fs");
const { Server } = require("socket.io");

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : fallback;
};
const port = Number(option("--port", "0"));
const nspName = option("--nsp", "/ws/placements");
const pollingOnly = argv.includes("--polling-only");
const allowed = new Set();
argv.forEach((arg, i) => {
  if (arg === "--token") allowed.add(argv[i + 1]);
});
const yards = new Map(); // yard -> { spots: [], placements: Map(id -> placement) }
// A placement's id: "id", or "_id" as the service writes it.
const idOf = (p) => String(p.id !== undefined ? p.id : p._id);
const seed = option("--seed", null);
if (seed) {
  for (const [yard, state] of Object.entries(JSON.parse(fs.readFileSync(seed, "utf8")))) {
    yards.set(yard, { spots: state.spots || [], placements: new Map((state.placements || []).map((p) => [idOf(p), p])) });
  }
}
// A placement as the yard-mapping service writes one (about 420 bytes).
const filledPlacement = (yard, i, bays) => ({
  _id: `${yard.toLowerCase()}-fill-${String(i).padStart(6, "0")}`,
  containerNumber: `TGHU${String(i).padStart(7, "0")}`,
  containerId: `eq-${yard.toLowerCase()}-${i}`,
  yard,
  bayNumber: 1 + (i % bays),
  position: { row: 1 + (Math.floor(i / bays) % 60), tier: 1 + Math.floor(i / (bays * 60)) },
  containerSize: i % 2 ? 20 : 40,
  stateDuringPlacement: i % 3 ? "LOADED" : "EMPTY",
  action: "IDLE",
  placementDate: "2026-11-26T08:00:00.000Z",
  createdAt: "2026-11-26T08:00:00.000Z",
  isInPosition: true,
  terminalDetails: {
    status: i % 3 ? "FULL" : "EMPTY",
    shippingLine: "MAERSK",
    bookingNumber: `BK${70100 + i}`,
    tareWeight: 3800,
    netWeight: 18250.5,
    maxGrossWeight: 30480,
  },
});
const filledBay = (yard, b) => ({
  _id: `${yard.toLowerCase()}-bay-${b}`,
  yard,
  bayNumber: b,
  type: "OPERATION",
  numberOfRows: 60,
  tierLimitEmpty: 5,
  tierLimitLoaded: 4,
  containerSizes: [],
});
const say = (what) => process.stdout.write(JSON.stringify(what) + "\n");
const yardState = (yard) => {
  if (!yards.has(yard)) yards.set(yard, { spots: [], placements: new Map() });
  return yards.get(yard);
};

const tlsCert = option("--tls-cert", null);
const tlsKey = option("--tls-key", null);
const server =
  tlsCert && tlsKey
    ? https.createServer({ cert: fs.readFileSync(tlsCert), key: fs.readFileSync(tlsKey) })
    : http.createServer();
const io = new Server(server, {
  transports: pollingOnly ? ["polling"] : ["polling", "websocket"],
  cors: { origin: "*" },
});
const nsp = io.of(nspName);

nsp.use((socket, next) => {
  const auth = socket.handshake.auth || {};
  say({ type: "handshake", auth, transport: socket.conn.transport.name, query: socket.handshake.query, url: socket.handshake.url });
  const token = typeof auth.token === "string" ? auth.token : "";
  if (!token || (allowed.size > 0 && !allowed.has(token))) {
    next(new Error("unauthorized"));
    return;
  }
  next();
});

nsp.on("connection", (socket) => {
  say({ type: "connected", id: socket.id, transport: socket.conn.transport.name });
  socket.conn.on("upgrade", (transport) => say({ type: "upgraded", transport: transport.name }));
  socket.on("disconnect", (reason) => say({ type: "disconnected", reason }));
  socket.onAny((event, ...args) => {
    const ack = typeof args[args.length - 1] === "function" ? args.pop() : null;
    say({ type: "event", name: event, args });
    if (ack) ack("ok", ...args);
    if (event === "subscribe" && args[0] && typeof args[0].yard === "string") {
      const yard = args[0].yard;
      socket.join(yard);
      const state = yardState(yard);
      socket.emit("spots:snapshot", { spots: state.spots });
      socket.emit("placements:snapshot", { placements: [...state.placements.values()] });
    }
  });
});

const commands = {
  allow: (c) => allowed.add(c.token),
  emit: (c) => nsp.emit(c.event, ...(c.args || [])),
  emitWithAck: (c) => {
    for (const socket of nsp.sockets.values()) {
      socket.emit(c.event, ...(c.args || []), (...answer) => say({ type: "ack", args: answer }));
    }
  },
  drop: () => {
    for (const socket of nsp.sockets.values()) socket.conn.close();
  },
  state: (c) => {
    const state = yardState(c.yard);
    if (c.spots) state.spots = c.spots;
    if (c.placements) state.placements = new Map(c.placements.map((p) => [idOf(p), p]));
  },
  upsert: (c) => {
    const yard = c.yard || c.placement.yard;
    yardState(yard).placements.set(idOf(c.placement), c.placement);
    nsp.to(yard).emit("placement:upserted", { placement: c.placement });
  },
  remove: (c) => {
    yardState(c.yard).placements.delete(String(c.id));
    nsp.to(c.yard).emit("placement:removed", { id: c.id });
  },
  fill: (c) => {
    const state = yardState(c.yard);
    const bays = c.bays || 40;
    state.spots = Array.from({ length: bays }, (_, b) => filledBay(c.yard, b + 1));
    const placements = Array.from({ length: c.count }, (_, i) => filledPlacement(c.yard, i, bays));
    state.placements = new Map([...placements, ...(c.also || [])].map((p) => [idOf(p), p]));
  },
  stream: (c) => {
    const state = yardState(c.yard);
    const steps = Math.max(1, Math.round(c.ms / 10));
    let sent = 0;
    let step = 0;
    const timer = setInterval(() => {
      step += 1;
      const until = step >= steps ? c.count : Math.round((c.count * step) / steps);
      for (; sent < until; sent += 1) {
        const p = filledPlacement(c.yard, sent % 2 ? 1000000 + sent : sent / 2, 40);
        p.action = "IN_OPERATION";
        state.placements.set(idOf(p), p);
        nsp.to(c.yard).emit("placement:upserted", { placement: p });
      }
      if (sent >= c.count) {
        clearInterval(timer);
        say({ type: "streamed", count: sent });
      }
    }, 10);
  },
  big: (c) => nsp.emit("placement:upserted", { placement: { id: "big", note: "x".repeat(c.bytes) } }),
};

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  if (!line.trim()) return;
  try {
    const command = JSON.parse(line);
    commands[command.cmd](command);
    say({ type: "done", cmd: command.cmd });
  } catch (e) {
    say({ type: "failed", why: String(e && e.message ? e.message : e) });
  }
});
process.stdin.on("end", () => process.exit(0));

server.listen(port, "127.0.0.1", () =>
  say({ type: "listening", port: server.address().port, tls: Boolean(tlsCert && tlsKey) }),
);
