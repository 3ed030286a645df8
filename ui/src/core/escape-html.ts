// Chart tooltips are HTML: names from the user's folders and histories are shown as
// text, never read as markup.
const ENTITIES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

/** Replaces & < > " ' by their entities in one pass (an inserted "&" is never escaped again). */
export const escapeHtml = (text: string): string => text.replace(/[&<>"']/g, (c) => ENTITIES[c]);
