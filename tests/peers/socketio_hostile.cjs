// A Socket.IO server (the npm socket.io package, 4.x) that behaves as a
// hostile or broken yard-mapping service would, for the client's limits.
// Usage:
//   node socketio_hostile.cjs [--port N] [--nsp /ws/placements] [--polling-only]
//                             [--ping-interval MS] [--ping-timeout MS]
//                             [--end-sessions] [--refuse] [--big-on-connect BYTES]
//   --ping-interval/--ping-timeout  what the handshake announces (and keeps to)
//   --end-sessions     the server ends every session it accepts, at once
//   --refuse           every namespace connect is refused ("unauthorized")
//   --big-on-connect   every accepted session gets an event of that many bytes
// Prints one JSON line per happening on stdout: {"type":"listening","port":N}
// first, then "handshake" (the transport), "connected", "disconnected"
// (with the reason) and "event" (name and arguments). Reads one JSON command
// per line on stdin:
//   {"cmd":"emit","event":"e","args":[...]}   to every socket of the namespace
//   {"cmd":"binary","event":"e"}              an event carrying binary data
//   {"cmd":"end"}                             end every session from the server
const http = require("http");
const readline = require("readline");
const { Server } = require("socket.io");

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv[at + 1] : fallback;
};
const port = Number(option("--port", "0"));
const nspName = option("--nsp", "/ws/placements");
const pollingOnly = argv.includes("--polling-only");
const endSessions = argv.includes("--end-sessions");
const refuse = argv.includes("--refuse");
const bigOnConnect = Number(option("--big-on-connect", "0"));
const say = (what) => process.stdout.write(JSON.stringify(what) + "\n");

const server = http.createServer();
const io = new Server(server, {
  transports: pollingOnly ? ["polling"] : ["polling", "websocket"],
  pingInterval: Number(option("--ping-interval", "25000")),
  pingTimeout: Number(option("--ping-timeout", "20000")),
  cors: { origin: "*" },
});
const nsp = io.of(nspName);

nsp.use((socket, next) => {
  say({ type: "handshake", transport: socket.conn.transport.name });
  if (refuse) {
    next(new Error("unauthorized"));
    return;
  }
  next();
});

nsp.on("connection", (socket) => {
  say({ type: "connected", id: socket.id, transport: socket.conn.transport.name });
  socket.on("disconnect", (reason) => say({ type: "disconnected", reason }));
  socket.onAny((event, ...args) => say({ type: "event", name: event, args }));
  if (bigOnConnect > 0) socket.emit("placements:snapshot", { placements: [], note: "x".repeat(bigOnConnect) });
  if (endSessions) setImmediate(() => socket.disconnect(true));
});

const commands = {
  emit: (c) => nsp.emit(c.event, ...(c.args || [])),
  binary: (c) => nsp.emit(c.event || "placement:upserted", { id: "binary", data: Buffer.from([1, 2, 3, 4]) }),
  end: () => {
    for (const socket of nsp.sockets.values()) socket.disconnect(true);
  },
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
