// The web disk's fatal roads in headless Chromium: a folder whose host lost a
// module shows the engine's fatal box when that song is clicked, and one that
// lost the archive shows it at once; either way the music stops and the page
// says the disk has ended, as the desktop's disk ends with status 1. (A disk
// whose picture is broken never gets this far: korvite web refuses it, see
// web_tool_test.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as web from './support.mjs';

let browser;
before(async () => {
    browser = await web.launch();
});
after(async () => browser && browser.close());

// The box the page shows, and how the run ended.
async function fatal(page) {
    await page.waitForFunction(() => document.body.dataset.ended !== undefined, {timeout: 15000});
    return page.evaluate(() => {
        const box = document.getElementById('korvite-box');
        return {
            shown: !box.hidden,
            caption: box.querySelector('.caption').textContent,
            text: box.querySelector('.text').textContent,
            ended: document.body.dataset.ended,
            endedShown: !document.getElementById('korvite-ended').hidden,
            sound: Module.korvite.audio ? Module.korvite.audio.context.state : 'none',
        };
    });
}

test('a missing module shows the fatal box when its song is clicked', {timeout: 60000},
     async () => {
    const disk = web.webDisk();
    fs.rmSync(path.join(disk.folder, 'tune05.it'));
    const page = await web.open(browser, (await web.serve(disk.folder)).url + 'index.html');
    await web.teachTime(page);
    await web.click(page, web.codeOf(1));
    assert.equal(await web.shows(page, 1), '');
    await web.click(page, web.codeOf(5));
    const f = await fatal(page);
    assert.deepEqual(f, {shown: true, caption: 'korvite system panic',
                         text: "bass: can't play file tune05.it", ended: '1', endedShown: true,
                         sound: 'closed'});
    assert.ok(page.messages.includes("korvite system panic: bass: can't play file tune05.it"),
              page.messages.join('\n'));
    await page.close();
});

test('a lost archive shows the fatal box at once', {timeout: 60000}, async () => {
    const disk = web.webDisk();
    fs.rmSync(path.join(disk.folder, 'archive.bin'));
    const page = await browser.newPage();
    const messages = [];
    page.on('console', m => messages.push(m.text()));
    await page.goto((await web.serve(disk.folder)).url + 'index.html');
    const f = await fatal(page);
    assert.equal(f.caption, 'korvite system panic');
    assert.equal(f.text, 'l_loadfile: links.gif not found');
    assert.equal(f.ended, '1');
    assert.ok(messages.includes('korvite system panic: l_loadfile: links.gif not found'),
              messages.join('\n'));
    await page.close();
});
