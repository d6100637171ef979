// The web disk's songs in headless Chromium: trusted clicks on the link areas,
// what they do seen on the canvas (the screen and the play time, read back
// from its pixels) and heard after the player's node (the sound recorded on
// its way to the audio destination). Both forms for a song's own roads and
// Escape; the folder for the order steps and every link of the map.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import * as web from './support.mjs';

let forms, browser;

before(async () => {
    forms = await web.forms();
    browser = await web.launch();
});
after(async () => browser && browser.close());

async function session(form, query = '') {
    const page = await web.open(browser, forms[form] + query);
    await web.teachTime(page);
    await web.tapSound(page);
    return page;
}

// The start of the play time: the page-clock moments s at which every reading
// holds, each reading r at t showing floor((p - s) / 1000) for a frame
// presented at some p no more than lag before t. [earliest, latest], or null
// when no one moment fits them all.
function startOf(readings, lag = 250) {
    let earliest = -Infinity, latest = Infinity;
    for (const {t, seconds} of readings) {
        if (seconds < 0) return null;
        earliest = Math.max(earliest, t - lag - (seconds + 1) * 1000);
        latest = Math.min(latest, t - seconds * 1000);
    }
    return earliest < latest ? [earliest, latest] : null;
}

for (const form of ['folder', 'page']) {
    describe(`the ${form}`, () => {
        // Silence and 0:00 before a song; its link starts it, and the time it
        // shows is exact: one second a second from the moment it started. The
        // second click pauses it (silence, the time holds), the third resumes
        // it from where it stood. A spot of no link changes nothing.
        test("a song's link starts, pauses and resumes it", {timeout: 90000}, async () => {
            const page = await session(form);
            assert.equal(await web.shows(page, 0), '');
            assert.ok(await web.quiet(page), 'sound before any song');
            assert.equal(await web.seconds(page), 0);

            const clicked = await page.evaluate(() => performance.now());
            await web.click(page, web.codeOf(1));
            assert.equal(await web.shows(page, 1), '');
            assert.ok(await web.playing(page), 'no sound from song 1');
            const readings = await web.watchTime(page, 3500);
            const start = startOf(readings);
            assert.ok(start, 'the time does not count whole seconds from one start: ' +
                      JSON.stringify(readings.filter((r, i) => i % 10 === 0)));
            assert.ok(start[1] >= clicked && start[0] <= clicked + 1000,
                      `the song started at ${start}, the click was at ${clicked}`);

            await web.click(page, web.codeOf(1));
            assert.ok(await web.quiet(page), 'sound while paused');
            const held = await web.seconds(page);
            await web.sleep(2500);
            assert.equal(await web.seconds(page), held, 'the time moves while paused');
            assert.equal(await web.shows(page, 1), '');

            const resumed = Date.now();
            await web.click(page, web.codeOf(1));
            assert.ok(await web.playing(page), 'no sound after the resume');
            const after = await web.reaches(page, held + 1);
            const since = Math.ceil((Date.now() - resumed) / 1000);
            assert.ok(after >= held + 1 && after <= held + since,
                      `${after} after holding ${held}: the pause was counted`);

            await web.click(page, 0);
            assert.equal(await web.shows(page, 1), '');
            assert.ok(await web.playing(page), 'a spot of no link stopped the song');
            await page.close();
        });

        // Escape ends the disk: the music stops for good and the page says so,
        // with how to start it again.
        test('Escape silences the disk and the page says it has ended', {timeout: 60000},
             async () => {
            const page = await session(form);
            await web.click(page, web.codeOf(2));
            assert.equal(await web.shows(page, 2), '');
            assert.ok(await web.playing(page));
            await page.keyboard.press('Escape');
            await page.waitForFunction(() => document.body.dataset.ended !== undefined,
                                       {timeout: 10000});
            assert.equal(await page.evaluate(() => document.body.dataset.ended), '0');
            assert.equal(await page.evaluate(() => Module.korvite.audio.context.state), 'closed');
            const note = await page.evaluate(() => {
                const e = document.getElementById('korvite-ended');
                return e.hidden ? '' : e.textContent;
            });
            assert.match(note, /The disk has ended/);
            assert.match(note, /Start it again|reload/);
            await page.close();
        });
    });
}

describe('the folder', () => {
    // Stepping moves through the song without touching the time: forward to
    // the last order and straight back to the first, the song plays on for
    // longer than its last order lasts; forward to the last order again, it
    // ends within it, and then the time holds and the sound stops.
    test('the order steps move through the song and keep the time', {timeout: 120000},
         async () => {
        const page = await session('folder');
        await web.click(page, web.codeOf(1));
        assert.equal(await web.shows(page, 1), '');
        const before = await web.reaches(page, 1);
        assert.ok(before >= 1, 'the time does not count');

        await web.click(page, web.codeForward, 30);  // more than the song has orders
        assert.ok(await web.seconds(page) >= before, 'a step set the time back');
        await web.click(page, web.codeBack, 30);
        const stepped = await web.seconds(page);
        assert.ok(stepped >= before, 'a step set the time back');
        assert.equal(await web.shows(page, 1), '');
        // The last order of the first song lasts about seven seconds.
        assert.ok(await web.reaches(page, stepped + 9, 15000) >= stepped + 9,
                  'the song ended after stepping back');
        assert.ok(await web.playing(page), 'no sound after stepping back');

        await web.click(page, web.codeForward, 30);
        // Ended: the time stands for good and the sound stops.
        let end = -1;
        for (let tries = 0; tries < 15 && end < 0; tries++) {
            const a = await web.seconds(page);
            await web.sleep(1200);
            if (await web.seconds(page) === a) end = a;
        }
        assert.ok(end >= stepped + 9, `the song ended at ${end}, not on its last order`);
        assert.ok(await web.quiet(page), 'sound after the song ended');
        assert.equal(await web.shows(page, 1), '');
        await page.close();
    });

    // A switch in the address reaches the engine as on the desktop's command
    // line: with -continuous the end of song 1 starts song 2 on its screen.
    // (A switch this long once shifted the player's stack off the alignment
    // the compiler counts on, and the first song never started.)
    test('play on from the address: the end of a song starts the next', {timeout: 120000},
         async () => {
        const page = await session('folder', '?-continuous');
        await web.click(page, web.codeOf(1));
        assert.equal(await web.shows(page, 1), '');
        assert.ok(await web.reaches(page, 1) >= 1, 'the time does not count');
        await web.click(page, web.codeForward, 30);  // onto the last order
        // The last order of the first song lasts about seven seconds.
        assert.equal(await web.shows(page, 2, 20000), '', 'song 2 did not follow song 1');
        assert.ok(await web.seconds(page) <= 2, 'song 2 did not start from its beginning');
        assert.ok(await web.playing(page), 'no sound from song 2');
        await page.close();
    });

    // Every link of the map leads where it leads on the desktop: the screens
    // without a song show, the intro's own link does nothing without a song,
    // each song's link shows its screen and starts it, a song-less screen's
    // own link leads to the song that plays, and the steps and a spot of no
    // link keep the screen.
    test('every link of the map leads where it leads on the desktop', {timeout: 120000},
         async () => {
        const page = await session('folder');
        const roads = [
            [web.codeOf(0), 0], [web.codeOf(13), 13], [web.codeOf(14), 14], [web.codeOf(15), 15],
            [web.codeOf(0), 0],
        ];
        for (let song = 1; song <= 12; song++) roads.push([web.codeOf(song), song]);
        roads.push([web.codeOf(14), 14], [web.codeOf(14), 12], [web.codeBack, 12],
                   [web.codeForward, 12], [0, 12]);
        for (const [code, screen] of roads) {
            await web.click(page, code);
            assert.equal(await web.shows(page, screen), '', `code ${code} did not lead to ${screen}`);
            if (code >= 2 && code <= 13 && screen === code - 1)
                assert.ok(await web.seconds(page) <= 1, `code ${code} did not start its song`);
        }
        assert.ok(await web.playing(page));
        await page.close();
    });
});
