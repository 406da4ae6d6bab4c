// Pictures and recordings as files, named as the window names them (the
// recording itself is video.js's).

// The browser cannot see the downloads folder, so the page counts for
// itself, per viewer, across visits.
export function nextName(name, ext) {
  const slot = `ring-${ext}-${name}`;
  let n = 1;
  try {
    n = (Number(localStorage.getItem(slot)) || 0) + 1;
    localStorage.setItem(slot, String(n));
  } catch {
    n = (nextName.counts[slot] = (nextName.counts[slot] || 0) + 1);
  }
  return `${name}-${String(((n - 1) % 9999) + 1).padStart(4, '0')}.${ext}`;
}
nextName.counts = {};

export function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}
