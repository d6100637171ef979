// A disk made by korvite make from other modules (the test fixtures), put on
// the web by korvite web: both forms show its own intro first, carry its
// title, and play its first song when its link is clicked.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import * as web from './support.mjs';

const title = 'Fixture Tunes on the Web';
let forms, browser, made;

before(async () => {
    const dir = web.scratch();
    made = path.join(dir, 'fixtures-disk');
    web.mustKorvite(['make', '--modules', path.join(process.env.KORVITE_FIXTURES_DIR, 'disk'),
                     '--title', title, made]);
    forms = await web.forms(made);
    browser = await web.launch();
});
after(async () => browser && browser.close());

for (const form of ['folder', 'page']) {
    describe(`the ${form}`, () => {
        test('shows the made disk and plays its first song', {timeout: 60000}, async () => {
            const page = await web.open(browser, forms[form]);
            assert.equal(await page.title(), title);
            assert.equal(web.differences(await web.canvasPixels(page), web.expected(0, '0:00', made)),
                         '');
            await web.teachTime(page, made);
            await web.tapSound(page);
            await web.click(page, web.codeOf(1), 1, made);
            assert.equal(await web.shows(page, 1, 5000, made), '');
            assert.ok(await web.playing(page), 'no sound from its first song');
            await page.close();
        });
    });
}
