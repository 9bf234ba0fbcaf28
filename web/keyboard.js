// Browser key events to the program's key codes, and the on-screen keys'
// words to theirs, from the program's own table of key words (key_words.js,
// made by the build). Knows nothing of the page, so Node.js tests it.

// words: the key words' codes, { Enter: [13], F1: [0, 59], ... }.
export function keyboard(words) {
  const named = {
    Enter: words.Enter, Escape: words.Esc, Backspace: words.Bksp,
    F1: words.F1, F2: words.F2, F3: words.F3, F4: words.F4, F5: words.F5,
    F6: words.F6, F7: words.F7, F8: words.F8, F9: words.F9, F10: words.F10,
    Home: words.Home, ArrowUp: words.Up, PageUp: words.PgUp, ArrowLeft: words.Left,
    ArrowRight: words.Right, End: words.End, ArrowDown: words.Down, PageDown: words.PgDn,
    Insert: words.Ins, Delete: words.Del,
  };
  // A Chromebook's top row: back, forward, reload and full screen sit where
  // F1 to F4 are, and send these instead.
  const top_row = {
    BrowserBack: words.F1, BrowserForward: words.F2, BrowserRefresh: words.F3, ZoomToggle: words.F4,
  };
  return {
    // The codes of a key that is not a character, or null.
    codes_of(e) {
      if (e.codes) return e.codes;  // from the on-screen keys
      if (e.key === 'Tab') return e.shiftKey ? words['S-Tab'] : words.Tab;
      return named[e.key] || top_row[e.key] || top_row[e.code] || null;
    },
    // The keypad's decimal key types the decimal comma whatever the layout
    // makes of it (a Portuguese one gives "."); with Num Lock off it is Del.
    char_of(e) {
      const chars = Array.from(e.key || '');
      if (chars.length !== 1) return null;
      return e.code === 'NumpadDecimal' ? ',' : chars[0];
    },
    // An on-screen key's data-key: a key word, or a character for itself.
    word_codes(word) {
      if (Object.prototype.hasOwnProperty.call(words, word)) return words[word];
      return word.length === 1 ? [word.charCodeAt(0)] : null;
    },
  };
}

// Whether a key event may be the program's: Ctrl or Alt alone make browser
// shortcuts; both together are AltGr.
export function wanted(e) {
  if (e.isComposing || e.metaKey) return false;
  return e.ctrlKey === e.altKey;
}
