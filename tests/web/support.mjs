// tests/web/support.mjs -- what the browser tests share: korvite run as a
// program, a plain static server on 127.0.0.1, Debian's Chromium driven
// headless by puppeteer-core, the disk's page opened in it and read back (the
// canvas, the play time, the sound after the player's node), and the frames
// the page should show worked out by korvite show.
//
// Everything started here (servers, browsers, scratch folders) is ended when
// the test's process ends, also when a test fails or throws.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const env = process.env;
export const tool = env.KORVITE_TOOL;
export const build = env.KORVITE_BUILD_DIR;
export const disk = path.join(build, 'musicdisk');
const require = createRequire(path.join(env.KORVITE_NPM_DIR, 'package.json'));
const puppeteer = require('puppeteer-core');

export const width = 660, height = 300;
// Link codes: screen n is code n + 1; song k is screen k.
export const codeBack = 17, codeForward = 18;
export const codeOf = screen => screen + 1;

const cleanups = [];
function atEnd(cleanup) {
    cleanups.push(cleanup);
}
// A test's process ends itself before ctest's time limit would kill it (300
// s), so that what it started is ended with it whatever hangs. (The web
// benchmark, which runs longer, sets KORVITE_TEST_SECONDS to 0: no limit.)
const limit = Number(env.KORVITE_TEST_SECONDS ?? 280);
if (limit > 0)
    setTimeout(() => {
        console.error('# the test ran out of time');
        process.exit(1);
    }, limit * 1000).unref();
process.on('exit', () => {
    for (const c of cleanups.reverse()) {
        try {
            c();
        } catch (e) {
            // already gone
        }
    }
});

export function scratch() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvite-web-'));
    atEnd(() => fs.rmSync(dir, {recursive: true, force: true}));
    return dir;
}

export function korvite(args, cwd = build) {
    const run = spawnSync(tool, args, {cwd, encoding: 'buffer', timeout: 120000});
    return {status: run.status, out: run.stdout, err: run.stderr.toString()};
}

export function mustKorvite(args, cwd = build) {
    const run = korvite(args, cwd);
    if (run.status !== 0) throw new Error(`korvite ${args.join(' ')}: ${run.err}`);
    return run;
}

// Both forms of the web disk of diskPath, written into a scratch folder.
export function webDisk(diskPath = disk, modules = null) {
    const dir = scratch();
    const extra = modules ? ['--modules', modules] : [];
    mustKorvite(['web', diskPath, path.join(dir, 'site'), ...extra]);
    mustKorvite(['web', diskPath, path.join(dir, 'disk.html'), ...extra]);
    return {folder: path.join(dir, 'site'), page: path.join(dir, 'disk.html')};
}

// Both forms of diskPath's web disk as the browser opens them: the folder
// served on 127.0.0.1, the single page as a file:// URL.
export async function forms(diskPath = disk) {
    const written = webDisk(diskPath);
    return {folder: (await serve(written.folder)).url + 'index.html',
            page: pathToFileURL(written.page).href};
}

// A static server of folder on 127.0.0.1 that sends no special headers.
export async function serve(folder) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
        if (!file.startsWith(folder)) {
            response.writeHead(403).end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
            response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
            response.end(data);
        });
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    // The server does not keep the test's process alive.
    server.unref();
    const sockets = new Set();
    server.on('connection', s => {
        s.unref();
        sockets.add(s);
        s.on('close', () => sockets.delete(s));
    });
    const close = () => {
        for (const s of sockets) s.destroy();
        server.close();
    };
    atEnd(close);
    return {url: `http://127.0.0.1:${server.address().port}/`, close};
}

// Headless Chromium with an empty profile of its own.
export async function launch() {
    const profile = scratch();
    const browser = await puppeteer.launch({
        executablePath: env.KORVITE_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    // puppeteer starts Chromium as a process group of its own: all of it goes.
    const pid = browser.process().pid;
    atEnd(() => process.kill(-pid, 'SIGKILL'));
    return browser;
}

// The disk's page at url in a new tab of viewWidth x viewHeight, once it has
// shown its first frame; prepare(page), when given, runs before it loads. The
// page's console is kept in page.messages.
export async function open(browser, url, viewWidth = 800, viewHeight = 400, prepare = null) {
    const page = await browser.newPage();
    page.messages = [];
    page.on('console', m => page.messages.push(m.text()));
    page.on('pageerror', e => page.messages.push('page error: ' + e.message));
    await page.setViewport({width: viewWidth, height: viewHeight});
    if (prepare) await prepare(page);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.korvite.shown > 0, {timeout: 20000});
    return page;
}

// ---- frames -------------------------------------------------------------

// The canvas's pixels, R G B A.
export async function canvasPixels(page) {
    const text = await page.evaluate(() => {
        const c = document.getElementById('korvite-canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 32768)
            s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
        return btoa(s);
    });
    return new Uint8Array(Buffer.from(text, 'base64'));
}

// The 8-bit channels korvite show writes (as a display of 24 bits gets them
// from the frame's 5-6-5 pixels) as the canvas has them: the frame's pixels
// stretched onto the canvas widen each channel by repeating its top bits.
export function asCanvas(rgb) {
    const out = new Uint8Array(rgb.length / 3 * 4);
    for (let i = 0, o = 0; i < rgb.length; i += 3, o += 4) {
        const r = rgb[i] >> 3, g = rgb[i + 1] >> 2, b = rgb[i + 2] >> 3;
        out[o] = r << 3 | r >> 2;
        out[o + 1] = g << 2 | g >> 4;
        out[o + 2] = b << 3 | b >> 2;
        out[o + 3] = 255;
    }
    return out;
}

function readPpm(file) {
    const bytes = fs.readFileSync(file);
    const header = bytes.subarray(0, 20).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    if (!header) throw new Error(file + ' is not a PPM');
    return bytes.subarray(header[0].length);
}

const expectedFrames = new Map();
// The canvas as it shows screen with the play time time, worked out by
// korvite show from the pictures of diskPath.
export function expected(screen, time = '0:00', diskPath = disk) {
    const key = `${diskPath} ${screen} ${time}`;
    if (!expectedFrames.has(key)) {
        const file = path.join(scratch(), 'frame.ppm');
        mustKorvite(['show', diskPath, String(screen), file, '--time', time]);
        expectedFrames.set(key, asCanvas(readPpm(file)));
    }
    return expectedFrames.get(key);
}

// Empty when the pixels are the expected ones, else what differs.
export function differences(pixels, wanted) {
    let count = 0, first = '';
    for (let i = 0; i < wanted.length; i++)
        if (pixels[i] !== wanted[i]) {
            if (count++ === 0) {
                const p = i >> 2;
                first = `first at (${p % width}, ${Math.floor(p / width)}) channel ${i & 3}: ` +
                        `${pixels[i]}, not ${wanted[i]}`;
            }
        }
    return count ? `${count} channel values differ, ${first}` : '';
}

// ---- the play time ------------------------------------------------------

// Each glyph of the digit font as the canvas shows it: 12 rows of 8 pixels
// (4 for the colon), from two frames whose times hold every digit. The time's
// text ends at column 509; each character is 8 wide but the colon, 4.
export function glyphs(diskPath = disk) {
    const all = {};
    for (const time of ['23456:17', '980:00']) {
        const frame = expected(0, time, diskPath);
        let x = 510;
        for (const c of [...time].reverse()) {
            const w = c === ':' ? 4 : 8;
            x -= w;
            const rows = [];
            for (let y = 38; y < 50; y++)
                rows.push(Array.from(frame.subarray((y * width + x) * 4, (y * width + x + w) * 4)));
            all[c] = rows.flat();
        }
    }
    return all;
}

// Installs readTime() in the page: the play time the canvas shows ("0:07"),
// read glyph by glyph from the right edge of the time; "?" when it does not
// read.
export async function teachTime(page, diskPath = disk) {
    await page.evaluate(g => {
        window.readTime = () => {
            const c = document.getElementById('korvite-canvas');
            const d = c.getContext('2d').getImageData(0, 38, 510, 12).data;
            const at = (x, w, glyph) => {
                for (let y = 0, k = 0; y < 12; y++)
                    for (let i = x * 4; i < (x + w) * 4; i++, k++)
                        if (d[y * 510 * 4 + i] !== glyph[k]) return false;
                return true;
            };
            const digit = x => {
                for (let n = 0; n < 10; n++) if (at(x, 8, g[n])) return String(n);
                return null;
            };
            const s1 = digit(502), s0 = digit(494);
            if (s1 === null || s0 === null || !at(490, 4, g[':'])) return '?';
            let minutes = '';
            for (let x = 482; x >= 0; x -= 8) {
                const m = digit(x);
                if (m === null) break;
                minutes = m + minutes;
            }
            return minutes ? minutes + ':' + s0 + s1 : '?';
        };
    }, glyphs(diskPath));
}

export const secondsOf = time => {
    const m = /^(\d+):(\d\d)$/.exec(time);
    return m ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

// The play time at every animation frame for ms milliseconds: [{t, seconds}],
// t the page's clock.
export async function watchTime(page, ms) {
    return page.evaluate(ms => new Promise(resolve => {
        const seen = [], start = performance.now();
        const look = () => {
            const t = performance.now();
            const time = readTime();
            const m = /^(\d+):(\d\d)$/.exec(time);
            seen.push({t, seconds: m ? Number(m[1]) * 60 + Number(m[2]) : -1});
            if (t - start < ms) requestAnimationFrame(look);
            else resolve(seen);
        };
        requestAnimationFrame(look);
    }), ms);
}

export async function seconds(page) {
    return secondsOf(await page.evaluate(() => readTime()));
}

// Waits until the play time reaches at least s seconds, at most timeoutMs;
// the last read.
export async function reaches(page, s, timeoutMs = 5000) {
    await page.waitForFunction(s => {
        const m = /^(\d+):(\d\d)$/.exec(readTime());
        return m && Number(m[1]) * 60 + Number(m[2]) >= s;
    }, {timeout: timeoutMs}, s).catch(() => {});
    return seconds(page);
}

// ---- link areas and clicks ----------------------------------------------

const linkMaps = new Map();
// The link code of diskPath's map at a frame pixel.
export function linkCode(x, y, diskPath = disk) {
    if (!linkMaps.has(diskPath)) {
        const file = path.join(scratch(), 'links.raw');
        mustKorvite(['decode', 'links.gif', '--type', '2', '--raw', file, '--from', diskPath]);
        linkMaps.set(diskPath, fs.readFileSync(file));
    }
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : linkMaps.get(diskPath)[y * width + x];
}

// A spot well inside the area of a link code: the pixel of that code nearest
// the middle of its area whose neighbours within three pixels have it too.
export function linkSpot(code, diskPath = disk) {
    const linkCodeOf = (x, y) => linkCode(x, y, diskPath);
    let left = width, right = -1, top = height, bottom = -1;
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++)
            if (linkCodeOf(x, y) === code) {
                left = Math.min(left, x), right = Math.max(right, x);
                top = Math.min(top, y), bottom = Math.max(bottom, y);
            }
    const inside = (x, y) => {
        for (let dy = -3; dy <= 3; dy++)
            for (let dx = -3; dx <= 3; dx++)
                if (linkCodeOf(x + dx, y + dy) !== code) return false;
        return true;
    };
    const cx = (left + right) >> 1, cy = (top + bottom) >> 1;
    let best = null, bestDistance = -1;
    for (let y = top; y <= bottom; y++)
        for (let x = left; x <= right; x++) {
            if (!inside(x, y)) continue;
            const d = (x - cx) ** 2 + (y - cy) ** 2;
            if (bestDistance < 0 || d < bestDistance) best = {x, y}, bestDistance = d;
        }
    if (!best) throw new Error('no area of code ' + code + ' in the link map');
    return best;
}

// A trusted click, as a person's, at the point (cssX, cssY) of the canvas.
export async function clickAt(page, cssX, cssY) {
    const r = await page.evaluate(() => {
        const b = document.getElementById('korvite-canvas').getBoundingClientRect();
        return {left: b.left, top: b.top};
    });
    await page.mouse.click(r.left + cssX, r.top + cssY);
}

// Clicks the middle of the canvas's shown pixels of frame pixel at.
export async function clickPixel(page, at) {
    const scale = await page.evaluate(
        () => document.getElementById('korvite-canvas').getBoundingClientRect().width / 660);
    await clickAt(page, (at.x + 0.5) * scale, (at.y + 0.5) * scale);
}

// Clicks a link code's area of diskPath's map repeat times, 40 ms apart, so
// that the player takes each on a pass of its own.
export async function click(page, code, repeat = 1, diskPath = disk) {
    const at = linkSpot(code, diskPath);
    for (let i = 0; i < repeat; i++) {
        await clickPixel(page, at);
        if (repeat > 1) await sleep(40);
    }
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Waits until the canvas shows screen with whatever play time it reads;
// empty then, otherwise what differs.
export async function shows(page, screen, timeoutMs = 5000, diskPath = disk) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const time = await page.evaluate(() => readTime());
        const last = time === '?' ? 'no play time read'
                                  : differences(await canvasPixels(page), expected(screen, time, diskPath));
        if (!last || Date.now() >= deadline) return last;
        await sleep(50);
    }
}

// ---- sound ----------------------------------------------------------------

// Records what the player's node sends to the audio destination, from now on,
// at the AudioContext's rate: window.tap.left and .right, Float32Arrays
// appended chunk by chunk.
export async function tapSound(page) {
    await page.waitForFunction(() => Module.korvite.audio && Module.korvite.audio.node,
                               {timeout: 20000});
    await page.evaluate(async () => {
        const code = `registerProcessor('tap', class extends AudioWorkletProcessor {
            process(inputs) {
                const i = inputs[0];
                if (i.length) this.port.postMessage([i[0].slice(), (i[1] || i[0]).slice()]);
                return true;
            }
        });`;
        const audio = Module.korvite.audio;
        await audio.context.audioWorklet.addModule('data:text/javascript,' + encodeURIComponent(code));
        const tap = new AudioWorkletNode(audio.context, 'tap', {numberOfOutputs: 1});
        window.tap = {left: [], right: [], frames: 0};
        tap.port.onmessage = e => {
            window.tap.left.push(e.data[0]);
            window.tap.right.push(e.data[1]);
            window.tap.frames += e.data[0].length;
        };
        audio.node.connect(tap);
        tap.connect(audio.context.destination);
    });
}

// Frames recorded so far.
export async function tapped(page) {
    return page.evaluate(() => window.tap.frames);
}

// The largest magnitude of the sound recorded in the ms milliseconds from
// now on, once they are recorded.
export async function loudness(page, ms) {
    return page.evaluate(ms => new Promise(resolve => {
        const from = window.tap.frames, rate = Module.korvite.audio.context.sampleRate;
        const want = Math.round(ms * rate / 1000);
        const check = () => {
            if (window.tap.frames < from + want) return setTimeout(check, 20);
            let peak = 0, at = 0;
            for (let c = 0; c < window.tap.left.length; c++) {
                const l = window.tap.left[c], r = window.tap.right[c];
                for (let i = 0; i < l.length; i++, at++)
                    if (at >= from && at < from + want)
                        peak = Math.max(peak, Math.abs(l[i]), Math.abs(r[i]));
            }
            resolve(peak);
        };
        check();
    }), ms);
}

// Sound for a while. Until a gesture the AudioContext does not run, and then
// nothing reaches the destination: that is silence too. Otherwise the
// recorded half second after a short lead (for the quanta already on their
// way) is not silent, or is.
const running = page => page.evaluate(() => Module.korvite.audio.context.state === 'running');
export async function playing(page) {
    await page.waitForFunction(() => Module.korvite.audio.context.state === 'running',
                               {timeout: 3000}).catch(() => {});
    if (!await running(page)) return false;
    await sleep(150);
    return (await loudness(page, 500)) > 0.001;
}
export async function quiet(page) {
    await sleep(150);
    if (!await running(page)) return true;
    return (await loudness(page, 500)) === 0;
}
