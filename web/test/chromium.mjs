// Debian's Chromium, headless, for the browser tests: started with a profile
// of its own, without the sandbox when the tests run as root.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const run = promisify(execFile);

export async function launchChromium(profile, viewport = { width: 1100, height: 820 }) {
  const { stdout } = await run('sh', ['-c', 'command -v chromium']);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(profile, { executablePath: stdout.trim(), args, viewport });
}
