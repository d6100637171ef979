// bench/web_disk.mjs -- what the web disk costs, for docs/performance.md:
//
//   sizes        what korvite web writes for the default disk, folder and
//                single page, and how much of it is libopenmpt (the sound
//                worklet's file)
//   first frame  from the start of loading the folder's page, served on
//                127.0.0.1, to the first frame on its canvas (the page's own
//                clock), in a fresh browser context each run: nothing cached
//   CPU          of all of headless Chromium's processes while song 1 plays,
//                as a share of one core, beside the native disk measured by
//                bench/disk_cpu in the same run (its window, on Xvfb: the disk
//                and the X server), and beside a floor: the same browser
//                playing nothing but an oscillator, what any page that makes
//                sound costs it
//
//   KORVITE_BUILD_DIR=build node bench/web_disk.mjs [RUNS [SECONDS]]
//
// Not a test: it prints figures and asserts nothing.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

process.env.KORVITE_BUILD_DIR ||= path.resolve('build');
const build = process.env.KORVITE_BUILD_DIR;
process.env.KORVITE_TOOL ||= path.join(build, 'korvite');
process.env.KORVITE_NPM_DIR ||= path.join(build, 'npm');
process.env.KORVITE_TEST_SECONDS = '0';
const web = await import('../tests/web/support.mjs');

const runs = Number(process.argv[2] || 5), seconds = Number(process.argv[3] || 10);
const range = values => {
    const sorted = [...values].sort((a, b) => a - b);
    return {min: sorted[0], median: sorted[sorted.length >> 1], max: sorted[sorted.length - 1]};
};
const show = (r, digits, unit) =>
    `${r.min.toFixed(digits)} / ${r.median.toFixed(digits)} / ${r.max.toFixed(digits)} ${unit}`;

// ---- sizes ------------------------------------------------------------------

const disk = web.webDisk();
const folderFiles = fs.readdirSync(disk.folder);
const folderBytes = folderFiles.reduce((n, f) => n + fs.statSync(path.join(disk.folder, f)).size, 0);
const pageBytes = fs.statSync(disk.page).size;
const worklet = fs.statSync(path.join(disk.folder, 'korvite-audio.gzip')).size;
const page = fs.readFileSync(disk.page, 'latin1');
const inlineWorklet = page.match(/id="korvite-audio">([^<]*)</)[1].length;
console.log(`sizes: folder ${folderBytes} bytes in ${folderFiles.length} files, libopenmpt ` +
            `${worklet} of them; single page ${pageBytes} bytes, libopenmpt ${inlineWorklet} of them`);
for (const f of folderFiles.sort())
    console.log(`  ${f.padEnd(20)} ${fs.statSync(path.join(disk.folder, f)).size}`);

// ---- first frame ----------------------------------------------------------

const server = await web.serve(disk.folder);
const browser = await web.launch();
const firsts = [];
for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.setViewport({width: 800, height: 400});
    await tab.goto(server.url + 'index.html');
    await tab.waitForFunction(() => window.Module && Module.korvite.shown > 0, {timeout: 20000});
    firsts.push(await tab.evaluate(() => Module.korvite.first_shown));
    await context.close();
}
console.log(`first frame from loading, ${runs} runs, min / median / max: ${show(range(firsts), 0, 'ms')}`);

// ---- CPU ------------------------------------------------------------------

// CPU seconds so far of a process and every process below it, to the
// nanosecond: the first figure of each thread's schedstat.
function treeSeconds(root) {
    const parent = new Map();
    for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
            parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch (e) {
            // gone meanwhile
        }
    }
    const inTree = pid => {
        for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true;
        return false;
    };
    let total = 0;
    for (const pid of parent.keys()) {
        if (!inTree(pid)) continue;
        try {
            for (const task of fs.readdirSync(`/proc/${pid}/task`))
                total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1')
                    .split(' ')[0]) / 1e9;
        } catch (e) {
            // gone meanwhile
        }
    }
    return total;
}

const chromium = browser.process().pid;
// The browser's CPU, % of one core, over seconds from now on.
async function browserShare() {
    const c0 = treeSeconds(chromium), t0 = performance.now();
    await web.sleep(seconds * 1000);
    return 100 * (treeSeconds(chromium) - c0) / ((performance.now() - t0) / 1000);
}

const webShares = [], nativeShares = [], floorShares = [];
for (let i = 0; i < runs; i++) {
    const tone = await browser.newPage();
    await tone.setContent('<button>tone</button>');
    await tone.evaluate(() => {
        window.tone = new AudioContext();
        const o = tone.createOscillator();
        o.connect(tone.destination);
        o.start();
    });
    await tone.click('button');  // a gesture, so that the context runs
    await tone.evaluate(() => tone.resume());
    await web.sleep(1000);
    floorShares.push(await browserShare());
    await tone.close();

    const tab = await web.open(browser, server.url + 'index.html');
    await web.click(tab, web.codeOf(1));
    await web.sleep(3000);
    webShares.push(await browserShare());
    await tab.close();

    const native = spawnSync(path.join(build, 'bench', 'disk_cpu'),
                             [path.join(build, 'musicdisk'), String(seconds)],
                             {encoding: 'utf8', timeout: 600000});
    const line = native.stdout.split('\n').find(l => l.startsWith('visible'));
    const m = line && line.match(/disk\s+([\d.]+) %.*X server\s+([\d.]+) %/);
    if (m) nativeShares.push(Number(m[1]) + Number(m[2]));
    else console.log('bench/disk_cpu gave no figure:\n' + native.stdout + native.stderr);
}
const w = range(webShares), n = range(nativeShares), f = range(floorShares);
console.log(`CPU while song 1 plays, % of one core, min / median / max over ${runs} runs of ` +
            `${seconds} s: Chromium ${show(w, 2, '%')}; the native disk and X server ` +
            `${show(n, 2, '%')}; ratio of medians ${(w.median / n.median).toFixed(2)}`);
console.log(`floor: Chromium playing an oscillator alone ${show(f, 2, '%')}`);
await browser.close();
