// The official JavaScript hub client talking to the test hub, to show that
// the test hub speaks the protocol as the real client expects it. Usage:
//   node official_client.cjs <api base url> <token>
// Prints one line per step; exits 0 when the conversation went as expected.
const signalR = require("@microsoft/signalr");

const [base, token] = process.argv.slice(2);
const fail = (why) => {
  console.log("FAIL " + why);
  process.exit(1);
};
setTimeout(() => fail("timed out"), 20000).unref();

async function main() {
  const connection = new signalR.HubConnectionBuilder()
    .withUrl(base + "/hubs/container-assignment", {
      accessTokenFactory: () => token,
      transport: signalR.HttpTransportType.WebSockets,
      timeout: 2000,
    })
    .withAutomaticReconnect([0, 50, 50, 50])
    .configureLogging(signalR.LogLevel.None)
    .build();

  const event = new Promise((resolve) => connection.on("ContainerAssignmentUpdated", (...args) => resolve(args)));
  await connection.start();
  console.log("CONNECTED " + connection.connectionId);
  await connection.invoke("JoinYardGroup", "EASTPIER");
  console.log("JOINED");
  const args = await event;
  console.log("EVENT " + JSON.stringify(args));
  try {
    await connection.invoke("NoSuchMethod");
    fail("an unknown method was answered without an error");
  } catch (e) {
    console.log("ERROR " + e.message);
  }
  await connection.stop();
  console.log("STOPPED");
}

main().then(() => process.exit(0), (e) => fail(e && e.message ? e.message : String(e)));
