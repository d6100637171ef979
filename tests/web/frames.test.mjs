// The web disk's frames in headless Chromium, in both forms (the folder
// korvite web wrote, served by a plain static server on 127.0.0.1, and the
// single page opened as a file:// URL): the first frame read back from the
// canvas is the intro frame worked out from the pictures, on both output
// paths; the canvas is scaled by whole multiples, and a click lands on the
// same frame pixel whatever the scale.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import * as web from './support.mjs';

let forms, browser;

before(async () => {
    forms = await web.forms();
    browser = await web.launch();
});
after(async () => browser && browser.close());

for (const form of ['folder', 'page']) {
    describe(`the ${form}`, () => {
        // Without switches the DirectDraw-style path is tried first: the
        // canvas reports its own layout and the engine's converter table
        // decides; with -gdi the frame is stretched onto the canvas.
        for (const switches of ['', '?-gdi']) {
            test(`shows the intro frame first${switches ? ' with ' + switches.slice(1) : ''}`,
                 {timeout: 60000}, async () => {
                const page = await web.open(browser, forms[form] + switches);
                assert.equal(web.differences(await web.canvasPixels(page), web.expected(0)), '');
                assert.deepEqual(page.messages.filter(m => /error/i.test(m)), []);
                await page.close();
            });
        }

        // The switches reach the engine from the page's address: fullscreen
        // hides the pointer over the canvas, which is the whole screen the
        // engine may fill, and the frame is the same.
        test('takes the switches from its address', {timeout: 60000}, async () => {
            const page = await web.open(browser, forms[form] + '?-FullScreen');
            assert.equal(await page.evaluate(
                () => document.getElementById('korvite-canvas').style.cursor), 'none');
            assert.equal(web.differences(await web.canvasPixels(page), web.expected(0)), '');
            await page.close();
        });

        test('scales the canvas by whole multiples of its size', {timeout: 60000}, async () => {
            const page = await web.open(browser, forms[form], 1400, 700);
            const size = async () => page.evaluate(() => {
                const r = document.getElementById('korvite-canvas').getBoundingClientRect();
                return [r.width, r.height];
            });
            assert.deepEqual(await size(), [1320, 600]);
            await page.setViewport({width: 2000, height: 1000});
            await page.waitForFunction(
                () => document.getElementById('korvite-canvas').getBoundingClientRect().width === 1980,
                {timeout: 5000});
            assert.deepEqual(await size(), [1980, 900]);
            await page.setViewport({width: 500, height: 200});
            await page.waitForFunction(
                () => document.getElementById('korvite-canvas').getBoundingClientRect().width === 660,
                {timeout: 5000});
            assert.equal(await page.evaluate(
                () => getComputedStyle(document.getElementById('korvite-canvas')).imageRendering),
                'pixelated');
            await page.close();
        });

        // The page's button makes it fullscreen (headless Chromium keeps the
        // view's size there: the test sizes the view as a screen would), and
        // fullscreen scales the canvas and maps clicks as a window does.
        test('goes fullscreen at its button and scales the same way', {timeout: 60000},
             async () => {
            const page = await web.open(browser, forms[form], 700, 350);
            await web.teachTime(page);
            await page.click('#korvite-fullscreen');
            await page.waitForFunction(() => document.fullscreenElement === document.documentElement,
                                       {timeout: 5000});
            await page.setViewport({width: 1400, height: 700});
            await page.waitForFunction(
                () => document.getElementById('korvite-canvas').getBoundingClientRect().width === 1320,
                {timeout: 5000});
            await web.click(page, web.codeOf(3));
            assert.equal(await web.shows(page, 3), '');
            await page.close();
        });

        // Song 1's area has an edge on its left: the pixel there is song 1's,
        // the one before it no link's. At 2x each frame pixel is shown as two
        // by two; a click on the last shown point before the edge changes
        // nothing, one on the first point after it starts song 1.
        for (const scale of [1, 2]) {
            test(`lands a click at ${scale}x on the frame pixel it covers`, {timeout: 60000},
                 async () => {
                const page = await web.open(browser, forms[form], 700 * scale, 350 * scale);
                await web.teachTime(page);
                const spot = web.linkSpot(web.codeOf(1));
                let edge = spot.x;
                while (web.linkCode(edge - 1, spot.y) === web.codeOf(1)) edge--;
                assert.equal(web.linkCode(edge - 1, spot.y), 0, 'no plain edge left of song 1');

                await web.clickAt(page, edge * scale - 0.25, (spot.y + 0.5) * scale);
                await web.sleep(400);
                assert.equal(await web.shows(page, 0, 100), '', 'a click beside the area acted');
                await web.clickAt(page, edge * scale + 0.25, (spot.y + 0.5) * scale);
                assert.equal(await web.shows(page, 1), '', 'a click inside the area did not act');
                await page.close();
            });
        }
    });
}
