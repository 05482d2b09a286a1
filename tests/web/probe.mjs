import puppeteer from 'puppeteer-core';
const url = process.argv[2];
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox','--disable-background-networking','--disable-component-update','--disable-sync','--no-first-run','--disable-quic','--enable-unsafe-swiftshader'] });
const page = await browser.newPage();
await page.setViewport({ width: 540, height: 960 });
page.on('console', m => console.log('console.' + m.type() + ': ' + m.text()));
page.on('pageerror', e => console.log('pageerror: ' + e.message));
await page.goto(url);
await new Promise(r => setTimeout(r, Number(process.argv[3] || 6000)));
await page.screenshot({ path: '/tmp/probe.png' });
await browser.close();
