// The web build in a contrast theme: Windows' contrast themes reach a page as forced colours, which
// headless Chromium emulates. What the page shows is read from its pixels, in the theme's own colours.
// SITE names the folder scripts/build-web made.
'use strict';

const assert = require('node:assert/strict');
const {describe} = require('node:test');
const {CDP, chromiumOnly, skipIn, test} = require('./session');

skipIn(chromiumOnly(`forced colours, which only ${CDP} emulates`));
const {decodePng} = require('./png');
const {RESULT, MAIN, siteForTests, openProgram, frameOf, DAY, MONTH, YEAR, BUTTON} = require('./program');

const site = siteForTests();

// Puppeteer's emulateMediaFeatures knows no forced-colors; the protocol does. The session is kept with the
// page: the emulation lasts as long as it.
async function force(page) {
  page.cdp = await page.createCDPSession();
  await page.cdp.send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'}]});
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.ok(await page.evaluate(() => matchMedia('(forced-colors: active)').matches));
}

async function openForced() {
  const page = await openProgram(site.browser, site.url, {width: 1024, height: 700});
  await force(page);
  return page;
}

// System colours as the page draws them: a square of each in the window's corner.
async function drawn(page, colours) {
  const seen = [];
  for (const colour of colours) {
    const probe = await page.evaluateHandle(c => {
      const e = document.querySelector('.wf-window').appendChild(document.createElement('div'));
      e.style.cssText = `position: absolute; left: 0; top: 0; width: 4px; height: 4px; z-index: 99;
        forced-color-adjust: none; background: ${c}`;
      return e;
    }, colour);
    seen.push((await pixels(page, probe)).at(2, 2));
    await probe.evaluate(e => e.remove());
  }
  return seen;
}

async function pixels(page, handle) {
  const box = await handle.boundingBox();
  // The viewport as it is: one made as tall as the page for the shot would move the centred window.
  return decodePng(Buffer.from(await page.screenshot({type: 'png', clip: box, captureBeyondViewport: false})));
}

const differs = (a, b) => a.some((v, i) => Math.abs(v - b[i]) > 48);

async function typeInto(page, field, keys) {
  await page.click(field);
  await page.$eval(field, e => e.select());
  await page.keyboard.type(keys);
}

describe('forced colours', () => {
  test('the title bar\'s buttons show their glyphs in both windows', async () => {
    const page = await openForced();
    const glyphs = async caption => {
      const seen = {};
      for (const name of ['Свернуть', 'Развернуть', 'Закрыть']) {
        const button = await page.$(`${frameOf(caption)}//button[@aria-label="${name}"]`);
        if (!button || !await button.isVisible()) continue;
        const image = await pixels(page, button);
        const ground = image.at(1, 1);
        let count = 0;
        for (let y = 0; y < image.height; ++y) {
          for (let x = 0; x < image.width; ++x) count += differs(image.at(x, y), ground) ? 1 : 0;
        }
        seen[name] = count;
      }
      return seen;
    };
    // Pixels of each glyph unlike its ground: ten at least, as in the smallest, Свернуть's 10 x 1 line.
    const drawn = counts => Object.fromEntries(Object.entries(counts).map(([name, count]) => [name, count >= 10]));
    const all = {'Свернуть': true, 'Развернуть': true, 'Закрыть': true};
    assert.deepEqual(drawn(await glyphs(MAIN)), all, MAIN);
    await typeInto(page, DAY, '19');
    await typeInto(page, MONTH, 'н');
    await typeInto(page, YEAR, '1987');
    await page.click(BUTTON);
    await page.waitForSelector(`${frameOf(RESULT)}[not(@hidden)]`);
    const result = await glyphs(RESULT);
    assert.deepEqual(drawn(result), all, `${RESULT}: ${JSON.stringify(result)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('every control reached by keys marks its focus with 2 px or more of the theme\'s highlight', async () => {
    const page = await openForced();
    const plain = await drawn(page, ['Canvas', 'CanvasText', 'ButtonFace', 'ButtonText']);
    // The mark's width: the run of pixels from the left edge of the focused control's box (the field's box
    // for a picker's text), half way down, drawn in none of the theme's grounds and texts but in its
    // highlight (whose alpha lets the border show through).
    const highlight = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement('div'));
      probe.style.color = 'Highlight';
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    const mark = async () => {
      const handle = await page.evaluateHandle(() => {
        const e = document.activeElement;
        return e.closest('.wf-combobox') || e;
      });
      const [name, colour] = await handle.evaluate(e => [e.getAttribute('aria-label') ||
        e.querySelector('[aria-label]')?.getAttribute('aria-label') || e.firstChild.textContent.trim(),
        getComputedStyle(e).outlineColor]);
      const image = await pixels(page, handle);
      const y = Math.floor(image.height / 2);
      let width = 0;
      while (width < image.width && plain.every(c => differs(image.at(width, y), c))) ++width;
      return [name, width >= 2 ? '2 px or more' : `${width} px`, colour === highlight ? 'Highlight' : colour];
    };
    const seen = [await mark()];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('Tab');
      seen.push(await mark());
    }
    // The error box's button, and the window menu's first row.
    await page.click(BUTTON);
    await page.waitForSelector('[role="alertdialog"]');
    seen.push(await mark());
    await page.keyboard.press('Enter');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Space');
    await page.keyboard.up('Alt');
    seen.push(await mark());
    const names = ['День рождения', 'Месяц рождения', 'Узнайте ваше магическое число!', 'Год рождения', 'OK',
      'Переместить'];
    assert.deepEqual(seen, names.map(name => [name, '2 px or more', 'Highlight']));
    await page.close();
  });

  test('the open list\'s row shows its highlight, and the picture its own colours', async () => {
    const page = await openProgram(site.browser, site.url, {width: 1024, height: 700});
    const canvas = await page.$('.wf-image canvas');
    const plain = await pixels(page, canvas);
    await force(page);
    const forced = await pixels(page, canvas);
    // The controls on the picture take the theme's colours (its text a plate of the theme's ground); the
    // rest of it, as far as the window's client area shows it, is as it was.
    const [client, ...over] = await canvas.evaluate(c => {
      const at = c.getBoundingClientRect();
      return [c.closest('.wf-client'), ...document.querySelectorAll('.wf-control:not(.wf-image)')]
        .filter(e => e.getClientRects().length).map(e => e.getBoundingClientRect())
        .map(r => [r.left - at.left, r.top - at.top, r.right - at.left, r.bottom - at.top]);
    });
    let changed = 0;
    let compared = 0;
    for (let y = 0; y < plain.height; ++y) {
      for (let x = 0; x < plain.width; ++x) {
        const covered = over.some(([l, t, r, b]) => x >= l - 1 && x < r + 1 && y >= t - 1 && y < b + 1);
        if (covered || x >= client[2] || y >= client[3]) continue;
        ++compared;
        changed += differs(plain.at(x, y), forced.at(x, y)) ? 1 : 0;
      }
    }
    assert.ok(compared > plain.width * plain.height / 2, `${compared} pixels compared`);
    assert.equal(changed, 0, `${changed} of the picture's pixels changed`);
    const [highlight] = await drawn(page, ['Highlight']);
    await typeInto(page, MONTH, 'н');
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Alt');
    const rows = {};
    for (const text of ['Ноябрь', 'Октябрь']) {
      const row = await page.$(`xpath///div[@role="option" and text()="${text}"]`);
      const image = await pixels(page, row);
      rows[text] = !differs(image.at(1, Math.floor(image.height / 2)), highlight);
    }
    assert.deepEqual(rows, {'Ноябрь': true, 'Октябрь': false});
    await page.close();
  });
});
