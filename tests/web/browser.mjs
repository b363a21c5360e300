// What the web tests share: the page served from build/web/site on a free port, headless
// Chromium driven by puppeteer-core, and the skip (exit status 77, which CTest shows as
// skipped) when emscripten's build, Chromium or the driver is missing.
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import {after, before} from 'node:test';

export const kSourceDir = process.env.SOURCE_DIR ?? new URL('../..', import.meta.url).pathname;
export const kSite = join(kSourceDir, 'build/web/site');
const kChromiumPaths = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'];
export const kSkipped = 77;

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(kSkipped);
}

// Loads the driver, or skips the test with what is missing.
export async function prerequisites() {
  if (!existsSync(join(kSite, 'starfield.wasm')))
    skip(`no web build in ${kSite} (scripts/web.sh --build-only makes it; it needs emscripten)`);
  const chromium = [process.env.CHROMIUM, ...kChromiumPaths].find(
    (path) => path && existsSync(path),
  );
  if (!chromium) skip('Chromium is not installed (scripts/deps.sh --for-tests installs it)');
  let puppeteer;
  try {
    puppeteer = (await import('puppeteer-core')).default;
  } catch {
    skip('puppeteer-core is not installed (npm ci in tests/web installs it)');
  }
  return {puppeteer, chromium};
}

const kTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.css': 'text/css',
  '.dsm': 'application/octet-stream',
};

// The site on 127.0.0.1 at a port of the system's choice; `bytesServed` counts what was sent.
export async function serveSite() {
  const served = {bytes: 0, files: new Set()};
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(kSite, path === '/' ? 'index.html' : path);
    if (!file.startsWith(kSite) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    served.bytes += body.length;
    served.files.add(path);
    response.writeHead(200, {'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream'});
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A fresh headless Chromium with an empty profile; the sandbox is left on unless we are root,
// where Chromium refuses to start with it.
export async function launch({puppeteer, chromium}) {
  const profile = mkdtempSync(join(tmpdir(), 'starfield-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    ignoreDefaultArgs: true,
    pipe: true,
    args: [...args, 'about:blank'],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// What every test file sets up: the site served, a browser and a scratch folder, made before the
// file's tests and removed after them. Skips as `prerequisites` does; the fields are set once
// the tests run.
export async function webSession() {
  const driver = await prerequisites();
  const session = {site: undefined, browser: undefined, scratch: undefined};
  before(async () => {
    session.site = await serveSite();
    session.browser = await launch(driver);
    session.scratch = mkdtempSync(join(tmpdir(), 'starfield-web-'));
  });
  after(async () => {
    await session.browser?.close();
    await session.site?.close();
    if (session.scratch) rmSync(session.scratch, {recursive: true, force: true});
  });
  return session;
}

// A page that records what its console and its scripts report as errors.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(url);
  return page;
}

// Whether two images (data URLs) hold the same pixels, decoded by the browser.
export async function samePixels(page, left, right) {
  return page.evaluate(
    async (a, b) => {
      const decode = async (url) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, canvas.width, canvas.height);
      };
      const [x, y] = [await decode(a), await decode(b)];
      if (x.width !== y.width || x.height !== y.height)
        return `sizes differ: ${x.width}x${x.height} and ${y.width}x${y.height}`;
      let differing = 0;
      for (let i = 0; i < x.data.length; ++i) if (x.data[i] !== y.data[i]) ++differing;
      return differing === 0 ? '' : `${differing} of ${x.data.length} bytes differ`;
    },
    left,
    right,
  );
}
