// Debian's Chromium, headless, for the browser tests, with a folder served on
// localhost (a secure context) and a profile of its own; without the sandbox
// when the tests run as root.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const run = promisify(execFile);

// Serves dir and starts Chromium: { context (persistent, downloads taken),
// base (the site's address), newContext(options) for contexts of their own
// (touch, another viewport), close() }.
export async function startBrowser(dir, viewport = { width: 1100, height: 820 }) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(join(tmpdir(), 'ring-chromium-'));
  const { stdout } = await run('sh', ['-c', 'command -v chromium']);
  const executablePath = stdout.trim();
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let context = null;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath, args, viewport, acceptDownloads: true,
    });
  } finally {
    if (context === null) {
      server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
  let browser = null;
  const newContext = async (options) => {
    if (!browser) browser = await chromium.launch({ executablePath, args });
    return browser.newContext({ acceptDownloads: true, ...options });
  };
  const close = async () => {
    await context.close();
    if (browser) await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, base, newContext, close };
}
