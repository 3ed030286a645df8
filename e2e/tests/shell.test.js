// The real program in its real window, driven through WebKitWebDriver.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, existsSync, symlinkSync, writeFileSync, chmodSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { join } from "node:path";
import { startApp, makeHome, buildDir } from "../lib/app.js";

test("the page reaches the commands through the bridge", async () => {
  const app = await startApp();
  try {
    const languages = await app.invoke("get_all_languages");
    assert.equal(languages.length, 53);

    await assert.rejects(app.invoke("Load_Projects"), { message: "command Load_Projects not found" });
    const garbled = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       window.webkit.messageHandlers.invoke.postMessage('{"command":').then(done, (e) => done('rejected: ' + e.message));`,
    );
    assert.match(garbled, /^rejected: invalid bridge message: /);

    // Calls sent together are all answered.
    const answers = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const call = (command) => window.webkit.messageHandlers.invoke.postMessage(JSON.stringify({ command, args: {} }))
         .then((text) => JSON.parse(text).length, (error) => error.message);
       Promise.all([call('get_all_languages'), call('nope'), call('get_all_languages')]).then(done);`,
    );
    assert.deepEqual(answers, [53, "command nope not found", 53]);

    const shot = await app.screenshot("window");
    assert.ok(existsSync(shot));
  } finally {
    await app.quit();
  }
});

test("the window opens at its configured size", async () => {
  const app = await startApp();
  try {
    assert.deepEqual(await app.shell("host.info"), { mode: "window" });
    const state = await app.shell("window.state");
    assert.equal(state.width, 1600);
    assert.equal(state.height, 1100);
    assert.equal(state.fullscreen, false);
    await assert.rejects(app.shell("window.set_title", { title: "x" }), {
      message: "operation window.set_title not allowed",
    });

    await app.driver.manage().window().setRect({ width: 500, height: 400 });
    const smallest = await app.shell("window.state");
    assert.deepEqual([smallest.width, smallest.height], [800, 600]);
  } finally {
    await app.quit();
  }
});

test("the page's local storage survives a restart", async () => {
  const home = makeHome();
  let app = await startApp({ home });
  try {
    await app.driver.executeScript('localStorage.setItem("tallyra.e2e.probe", "321")');
  } finally {
    await app.quit({ keepHome: true });
  }
  app = await startApp({ home });
  try {
    assert.equal(await app.driver.executeScript('return localStorage.getItem("tallyra.e2e.probe")'), "321");
  } finally {
    await app.quit();
  }
});

test("file operations stay inside their scope; a path picked in the save dialog joins it", async () => {
  const home = makeHome();
  const outside = join(home.root, "outside");
  mkdirSync(outside);
  symlinkSync(outside, join(home.home, "escape"));
  const picked = join(outside, "report.md");
  const app = await startApp({ home, dialogAnswer: picked });
  try {
    await app.shell("fs.write_text", { path: join(home.home, "notes.md"), contents: "below home" });
    assert.equal(readFileSync(join(home.home, "notes.md"), "utf8"), "below home");

    for (const path of ["/etc/x", join(home.home, "../x"), join(home.home, "escape/x"), picked]) {
      await assert.rejects(app.shell("fs.write_text", { path, contents: "x" }), /not allowed/, path);
    }
    assert.equal(existsSync(join(outside, "x")), false);

    assert.equal(await app.shell("dialog.save", { title: "Export", defaultPath: "report.md" }), picked);
    await app.shell("fs.write_text", { path: picked, contents: "# Report" });
    assert.equal(readFileSync(picked, "utf8"), "# Report");
    // Only the picked file joins the scope: not its neighbours, not below it.
    for (const path of [join(outside, "other.md"), `${picked}/x`, `${picked}/../other.md`]) {
      await assert.rejects(app.shell("fs.write_text", { path, contents: "x" }), /not allowed/, path);
    }
  } finally {
    await app.quit();
  }
});

test("a cancelled dialog answers null", async () => {
  const app = await startApp({ dialogAnswer: "" });
  try {
    assert.equal(await app.shell("dialog.open_folder"), null);
    assert.equal(await app.shell("dialog.save"), null);
  } finally {
    await app.quit();
  }
});

test("a folder picked in the folder chooser joins the scope, with everything below it", async () => {
  const home = makeHome();
  const picked = join(home.root, "projects");
  mkdirSync(join(picked, "app"), { recursive: true });
  const app = await startApp({ home, dialogAnswer: picked });
  try {
    const inside = join(picked, "app/notes.md");
    await assert.rejects(
      app.shell("fs.write_text", { path: inside, contents: "x" }),
      /not allowed/,
      "not before it is picked",
    );
    assert.equal(await app.shell("dialog.open_folder", { title: "Select a project folder" }), picked);
    await app.shell("fs.write_text", { path: inside, contents: "inside" });
    assert.equal(readFileSync(inside, "utf8"), "inside");
    assert.deepEqual(
      (await app.shell("fs.read_dir", { path: picked })).map((entry) => entry.name),
      ["app"],
    );
    for (const path of [join(home.root, "x.md"), join(picked, "../x.md"), `${picked}-other/x.md`]) {
      await assert.rejects(app.shell("fs.write_text", { path, contents: "x" }), /not allowed/, path);
    }
  } finally {
    await app.quit();
  }
});

test("only scoped targets and named programs are launched", async () => {
  const home = makeHome();
  const log = join(home.root, "launches.log");
  const stub = join(home.root, "stub.sh");
  writeFileSync(stub, `#!/bin/sh\necho "$@" >> '${log}'\n`);
  chmodSync(stub, 0o755);
  const app = await startApp({ home, env: { TALLYRA_LAUNCH_STUB: stub } });
  try {
    await app.shell("opener.open", { target: "mailto:ab" });
    await app.shell("opener.open", { target: "https://x.y" });
    await assert.rejects(app.shell("opener.open", { target: "/etc/passwd" }), /does not match the open scope/);
    await assert.rejects(app.shell("process.spawn", { program: "chrome-win", args: ["--x"] }), /takes no arguments/);
    await assert.rejects(app.shell("process.spawn", { program: "xterm" }), /not in the scope/);
    await app.shell("process.spawn", { program: "chromium" });
    await app.driver.wait(() => existsSync(log) && readFileSync(log, "utf8").split("\n").length > 3, 5000);
    assert.deepEqual(readFileSync(log, "utf8").trim().split("\n").sort(), [
      "open https://x.y",
      "open mailto:ab",
      "spawn /usr/bin/chromium",
    ]);
  } finally {
    await app.quit();
  }
});

test("a reload while calls run does no harm", async () => {
  const app = await startApp();
  try {
    await app.driver.executeScript(
      `for (let i = 0; i < 20; i++) window.webkit.messageHandlers.invoke.postMessage('{"command":"get_all_languages","args":{}}');
       location.reload();`,
    );
    await app.driver.wait(
      async () => (await app.driver.executeScript("return document.readyState")) === "complete",
      10_000,
    );
    assert.equal((await app.invoke("get_all_languages")).length, 53);
  } finally {
    await app.quit();
  }
});

test("the web view shows no other site", async () => {
  // A site on this machine, so the outcome depends on the window alone, not on
  // the network; every request it receives is noted.
  const received = [];
  const site = createServer((request, response) => {
    received.push(request.url);
    response.setHeader("Access-Control-Allow-Origin", "*");
    response.end("<title>other site</title>");
  });
  await new Promise((resolve) => site.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${site.address().port}`;
  const app = await startApp();
  try {
    // The site is reachable from the window: a request of the page gets there.
    const fetched = await app.driver.executeAsyncScript(
      `fetch(arguments[0]).then((r) => r.text()).then(arguments[1], (e) => arguments[1]('failed: ' + e))`,
      `${url}/reachable`,
    );
    assert.equal(fetched, "<title>other site</title>");
    assert.deepEqual(received, ["/reachable"]);

    // The navigation asks the window before a bridge call sent after it does
    // (one channel, in order), so once the call is answered the window has
    // decided. A load it let through would have been sent before a request the
    // page makes after that answer: once that one arrives, so would the load.
    const after = await app.driver.executeAsyncScript(
      `const [navigated, after, done] = arguments;
       window.stayed = true;
       location.href = navigated;
       setTimeout(() => window.webkit.messageHandlers.invoke.postMessage('{"command":"get_all_languages","args":{}}')
         .then(() => fetch(after)).then((r) => r.text()).then(done, (error) => done(String(error))), 50);`,
      `${url}/navigated`,
      `${url}/after`,
    );
    assert.equal(after, "<title>other site</title>");
    assert.deepEqual(received, ["/reachable", "/after"], "no navigation request reached the site");
    assert.equal(await app.driver.executeScript("return window.stayed === true"), true, "the page was not replaced");
    assert.match(await app.driver.executeScript("return location.href"), /^tallyra:\/\/app\//);
  } finally {
    await app.quit();
    site.close();
  }
});

test("closing the window with a dialog open ends the program", async () => {
  const app = await startApp(); // no preset answer: the real dialog opens
  const pid = app.pid();
  await app.driver.executeScript(
    `window.webkit.messageHandlers.shell.postMessage(JSON.stringify({ op: 'dialog.save', defaultPath: 'report.pdf',
       filters: [{ name: 'PDF', extensions: ['pdf'] }] }));`,
  );
  // The dialog is on screen before the window closes under it.
  const windows = () => execFileSync(join(buildDir, "e2e/tools/app_windows"), { encoding: "utf8" }).split("\n");
  await app.driver.wait(() => windows().includes("Save"), 20_000, "the save dialog opens");
  await app.quit();
  const gone = () => !existsSync(`/proc/${pid}`) || readFileSync(`/proc/${pid}/stat`, "utf8").split(" ")[2] === "Z";
  for (let i = 0; i < 50 && !gone(); i++) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(gone(), "the program ended");
});
