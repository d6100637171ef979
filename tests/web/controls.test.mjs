// The listener's controls in the web disk, in headless Chromium: the keys of
// the key table pressed in the page with no click on the canvas first, and the
// browser's media session, told what plays and acting on its actions as the
// desktop's media controls do. The keys on the single page opened from
// file://, the media session on the folder served on 127.0.0.1.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as web from './support.mjs';

let forms, browser;

before(async () => {
    forms = await web.forms();
    browser = await web.launch();
});
after(async () => browser && browser.close());

// Presses keys one after another, with no wait between them.
const presses = (...keys) => async page => {
    for (const key of keys) await page.keyboard.press(key);
};
// Holds key down while the keyboard repeats it (each further key-down comes
// with event.repeat set), then lets it go.
const held = key => async page => {
    for (let i = 0; i < 4; i++) await page.keyboard.down(key);
    await page.keyboard.up(key);
};

test('the key table acts in the page: each press once, a held key once', {timeout: 120000},
     async () => {
    const page = await web.open(browser, forms.page);
    await web.teachTime(page);
    await web.tapSound(page);
    // What is done, then the screen shown and whether the song is heard.
    const steps = [
        ['Down from no song', presses('ArrowDown'), 1, true],
        ['three presses of Down', presses('ArrowDown', 'ArrowDown', 'ArrowDown'), 4, true],
        ['Up', presses('ArrowUp'), 3, true],
        ['Down held', held('ArrowDown'), 4, true],
        ['Up round past the first song', presses('ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp'), 12,
         true],
        ['Space', presses('Space'), 12, false],
        ['Right, which resumes as an order step does', presses('ArrowRight'), 12, true],
        ['Space', presses('Space'), 12, false],
        ['Left, the same', presses('ArrowLeft'), 12, true],
        ['Space held', held('Space'), 12, false],
        ['Space on the focused fullscreen button', async p => {
             await p.focus('#korvite-fullscreen');
             await p.keyboard.press('Space');
         }, 12, true],
    ];
    for (const [what, act, screen, heard] of steps) {
        await act(page);
        assert.equal(await web.shows(page, screen), '', `${what}: not screen ${screen}`);
        assert.equal(heard ? await web.playing(page) : !await web.quiet(page), heard,
                     `${what}: the song is ${heard ? 'not heard' : 'heard'}`);
    }
    assert.equal(await page.evaluate(() => document.fullscreenElement), null,
                 'Space acted on the page as well');
    await page.close();
});

// Records the handlers the page gives the media session and the position
// states it sets, for the test to call and read: Chromium hands a page's
// media session to the system's controls, which a test cannot press.
async function watchSession(page) {
    await page.evaluateOnNewDocument(() => {
        const session = navigator.mediaSession;
        window.mediaHandlers = {};
        window.positions = [];
        const set = session.setActionHandler.bind(session);
        session.setActionHandler = (action, handler) => {
            window.mediaHandlers[action] = handler;
            set(action, handler);
        };
        const position = session.setPositionState.bind(session);
        session.setPositionState = state => {
            window.positions.push(state || null);
            position(state);
        };
    });
}

const act = (page, action) => page.evaluate(a => window.mediaHandlers[a]({action: a}), action);

// What the media session shows now.
const told = page => page.evaluate(() => {
    const m = navigator.mediaSession.metadata;
    const offered = Object.keys(window.mediaHandlers).filter(a => window.mediaHandlers[a]).sort();
    return {offered, state: navigator.mediaSession.playbackState, title: m && m.title,
            artist: m && m.artist, album: m && m.album, position: window.positions.at(-1),
            page: document.title};
});

// libopenmpt's own reading of song n's module: its title and its length in
// seconds.
function facts(song) {
    const file = path.join(web.build, `tune${String(song).padStart(2, '0')}.it`);
    const run = spawnSync(process.env.KORVITE_OPENMPT123, ['--info', file],
                          {encoding: 'utf8', timeout: 60000});
    const title = /^Title\.*: (.*)$/m.exec(run.stdout);
    const length = /^Duration\.*: (\d+):(\d+\.\d+)$/m.exec(run.stdout);
    assert.ok(title && length, `openmpt123 --info ${file}: ${run.stdout}${run.stderr}`);
    return {title: title[1].trim(), seconds: Number(length[1]) * 60 + Number(length[2])};
}

test("the media session shows what plays and its actions act as the desktop's controls",
     {timeout: 120000}, async () => {
    const page = await web.open(browser, forms.folder, 800, 400, watchSession);
    await web.teachTime(page);
    await web.tapSound(page);
    await page.waitForFunction(() => Object.keys(window.mediaHandlers).length > 0,
                               {timeout: 10000});
    let now = await told(page);
    assert.deepEqual(now.offered, ['nexttrack', 'pause', 'play', 'previoustrack', 'stop']);
    assert.equal(now.title, null, 'metadata before any song');
    assert.equal(now.state, 'none');

    // A click on no link lets the sound run and changes nothing; play with
    // no song starts the first.
    await web.click(page, 0);
    await act(page, 'play');
    assert.equal(await web.shows(page, 1), '');
    assert.ok(await web.playing(page), 'play did not start song 1');
    const first = facts(1);
    now = await told(page);
    assert.equal(now.state, 'playing');
    assert.equal(now.title, first.title);
    assert.equal(now.album, now.page, 'the album is not the disk');
    assert.ok(Math.abs(now.position.duration - first.seconds) < 0.5,
              `duration ${now.position.duration}, libopenmpt says ${first.seconds}`);

    await web.reaches(page, 2);
    await act(page, 'pause');
    assert.ok(await web.quiet(page), 'sound after pause');
    now = await told(page);
    const shown = await web.seconds(page);
    assert.equal(now.state, 'paused');
    assert.ok(now.position.position >= shown && now.position.position < shown + 1.5,
              `paused at ${now.position.position} s, the disk shows ${shown}`);

    // Each action, then the screen, the sound and the state told.
    const steps = [
        ['play', 1, true, 'playing', first.title],
        ['nexttrack', 2, true, 'playing', facts(2).title],
        ['previoustrack', 1, true, 'playing', first.title],
        ['stop', 1, false, 'paused', first.title],
    ];
    for (const [action, screen, heard, state, title] of steps) {
        await act(page, action);
        assert.equal(await web.shows(page, screen), '', `${action}: not screen ${screen}`);
        assert.equal(heard ? await web.playing(page) : !await web.quiet(page), heard,
                     `${action}: the song is ${heard ? 'not heard' : 'heard'}`);
        now = await told(page);
        assert.deepEqual([now.state, now.title], [state, title], action);
    }

    // The disk's end withdraws it all.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.ended !== undefined, {timeout: 10000});
    now = await told(page);
    assert.deepEqual([now.offered, now.title, now.state], [[], null, 'none']);
    await page.close();
});
