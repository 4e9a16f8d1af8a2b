// A Socket.IO server (the npm socket.io package, 4.x) for the tests and the
// stand-in, speaking as the yard-mapping service does on its placement
// namespace. Usage:
//   node socketio_server.cjs [--port N] [--nsp /ws/placements] [--polling-only]
//                            [--token T]... [--seed file.json]
// Prints one JSON line per happening on stdout: {"type":"listening","port":N}
// first, then "handshake" (the auth object and the transport), "connected",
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
// A "subscribe" with {"yard": Y} joins room Y and answers with the yard's
// "spots:snapshot" and "placements:snapshot".
const http = require("http");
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
const say = (what) => process.stdout.write(JSON.stringify(what) + "\n");
const yardState = (yard) => {
  if (!yards.has(yard)) yards.set(yard, { spots: [], placements: new Map() });
  return yards.get(yard);
};

const server = http.createServer();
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

server.listen(port, "127.0.0.1", () => say({ type: "listening", port: server.address().port }));
