// Shown when the program was built without the front end: proves the assets
// and the bridge work by asking for the language catalog.
async function invoke(command, args = {}) {
  const text = JSON.stringify({ command, args });
  if (window.webkit?.messageHandlers?.invoke) {
    return JSON.parse(await window.webkit.messageHandlers.invoke.postMessage(text));
  }
  const token = new URLSearchParams(location.search).get('token') ?? sessionStorage.getItem('tallyra.token');
  if (token) sessionStorage.setItem('tallyra.token', token);
  const response = await fetch('/api/invoke', {
    method: 'POST',
    headers: { 'X-Tallyra-Token': token ?? '' },
    body: text,
  });
  const body = await response.text();
  if (response.ok) return JSON.parse(body);
  throw new Error(response.status === 422 ? JSON.parse(body).error : `refused (${response.status})`);
}

const status = document.getElementById('status');
invoke('get_all_languages')
  .then((languages) => {
    status.textContent = `The front end is not built yet. The native side knows ${languages.length} languages.`;
    document.body.dataset.ready = 'true';
  })
  .catch((error) => {
    status.textContent = `The bridge failed: ${error.message}`;
    document.body.dataset.ready = 'error';
  });
