// The sound the web disk's worklet renders (libopenmpt 0.7 in an AudioWorklet)
// against libopenmpt's own render of the same module (Debian's openmpt123
// --render, libopenmpt 0.6): the first five seconds of song 1 as they reach
// the audio destination after a trusted click.
//
// The measure: both streams aligned on their first sound (then to the sample
// that correlates best, within 64 samples either way), the signal-to-error
// ratio over the five seconds, 10 log10(sum of ref^2 / sum of (ref - web)^2)
// in dB over both channels, and the correlation of the two. The versions
// differ in their resampling and ramping details, so the streams are close,
// not equal.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as web from './support.mjs';

const rate = 44100, seconds = 5;
let browser;
before(async () => {
    browser = await web.launch();
});
after(async () => browser && browser.close());

// openmpt123's render of module: interleaved stereo floats at 44100 Hz.
function reference(module) {
    const dir = web.scratch();
    fs.copyFileSync(module, path.join(dir, 'song.it'));
    const run = spawnSync(process.env.KORVITE_OPENMPT123,
                          ['--quiet', '--render', '--samplerate', String(rate), '--float',
                           '--end-time', String(seconds + 2), '--output-type', 'raw', 'song.it'],
                          {cwd: dir, timeout: 60000});
    assert.equal(run.status, 0, String(run.stderr));
    const bytes = fs.readFileSync(path.join(dir, 'song.it.raw'));
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

// The web disk's sound: song 1 from its first sound on, interleaved, for
// frames frames.
async function recorded(page, frames) {
    await page.waitForFunction(frames => {
        const l = window.tap.left;
        let at = 0, first = -1;
        for (const chunk of l)
            for (let i = 0; i < chunk.length; i++, at++)
                if (first < 0 && Math.abs(chunk[i]) > 1e-4) first = at;
        return first >= 0 && at - first >= frames;
    }, {timeout: 30000, polling: 500}, frames);
    const text = await page.evaluate(frames => {
        const l = window.tap.left, r = window.tap.right;
        const all = new Float32Array(window.tap.frames * 2);
        let at = 0;
        for (let c = 0; c < l.length; c++)
            for (let i = 0; i < l[c].length; i++, at++) all[2 * at] = l[c][i], all[2 * at + 1] = r[c][i];
        let first = 0;
        while (Math.abs(all[2 * first]) <= 1e-4 && Math.abs(all[2 * first + 1]) <= 1e-4) first++;
        const part = new Uint8Array(all.buffer, first * 8, frames * 8);
        let s = '';
        for (let i = 0; i < part.length; i += 32768)
            s += String.fromCharCode.apply(null, part.subarray(i, i + 32768));
        return btoa(s);
    }, frames);
    const bytes = Buffer.from(text, 'base64');
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

function firstSound(samples) {
    let i = 0;
    while (i < samples.length && Math.abs(samples[i]) <= 1e-4) i++;
    return i >> 1;
}

test('the worklet renders song 1 as libopenmpt does', {timeout: 120000}, async () => {
    const disk = web.webDisk();
    const page = await web.open(browser, (await web.serve(disk.folder)).url + 'index.html');
    await web.tapSound(page);
    await web.click(page, web.codeOf(1));
    const frames = rate * seconds;
    const got = await recorded(page, frames + 64);
    const all = reference(path.join(web.build, 'tune01.it'));
    const start = firstSound(all);
    assert.ok(all.length >= 2 * (start + frames + 128), 'the reference is short');

    // The lag within 64 samples at which the first second agrees best.
    const agreement = lag => {
        let sum = 0;
        for (let i = 0; i < 2 * rate; i++) sum += all[2 * (start + lag) + i] * got[i];
        return sum;
    };
    let lag = 0;
    for (let l = -Math.min(64, start); l <= 64; l++) if (agreement(l) > agreement(lag)) lag = l;

    let signal = 0, error = 0, product = 0, own = 0;
    for (let i = 0; i < 2 * frames; i++) {
        const ref = all[2 * (start + lag) + i], web_ = got[i];
        signal += ref * ref;
        error += (ref - web_) ** 2;
        product += ref * web_;
        own += web_ * web_;
    }
    const snr = 10 * Math.log10(signal / error);
    const correlation = product / Math.sqrt(signal * own);
    console.log(`# song 1, first ${seconds} s: ${snr.toFixed(1)} dB signal to error, ` +
                `correlation ${correlation.toFixed(4)}, lag ${lag} samples`);
    assert.ok(correlation > 0.999, `correlation ${correlation}`);
    assert.ok(snr > 25, `${snr} dB`);
    await page.close();
});
