// What the game's reader can use of a word file or of pasted words, read a slice at a time so
// that a large file never sits in the page's memory whole: the bytes up to the point where the
// reader has stored its last word and, when another word follows, that word's first byte, so
// that the game knows it plays only the first words; never more than MAX_KEPT_BYTES.
'use strict';
const wordSource = (() => {
  const MAX_WORDS = 100;  // the reader stores no more words than this (1000 with --pick)
  const MAX_KEPT_BYTES = 4 * 1024 * 1024;
  const SLICE_BYTES = 64 * 1024;
  const TEXT_SLICE_CHARACTERS = 16 * 1024;
  // The reader's separators: blank, comma, semicolon, tab, carriage return, line feed.
  const SEPARATORS = new Set([32, 44, 59, 9, 13, 10]);

  // Counts the words the reader stores, never more than it does. A 0 byte makes the reader
  // take the file for UTF-16 (read from its first byte to its last word) or end there with a
  // message; either way the bytes after it may be needed, so from the first one on nothing is
  // counted and the bytes are kept up to MAX_KEPT_BYTES.
  class WordCounter {
    constructor(maxWords) {
      this.maxWords = maxWords;
      this.words = 0;
      this.isInWord = false;
      this.isAfterZero = false;
    }

    // How many bytes of `bytes` the reader needs to have stored its last word and to have seen
    // the start of one more, or -1 when it may need more.
    bytesNeeded(bytes) {
      for (let i = 0; i < bytes.length && !this.isAfterZero; ++i) {
        const byte = bytes[i];
        if (byte === 0) {
          this.isAfterZero = true;
        } else if (SEPARATORS.has(byte)) {
          if (this.isInWord) {
            this.isInWord = false;
            this.words += 1;
          }
        } else if (this.words === this.maxWords) {
          return i + 1;
        } else {
          this.isInWord = true;
        }
      }
      return -1;
    }
  }

  // Takes slices from `nextSlice` (an async function giving a Uint8Array, or null at the end)
  // until the reader needs no more. Gives the bytes kept, whether bytes the reader might
  // have used were left unread, whether a word follows those it stores (isMore), and how many
  // words the bytes kept hold (all of them when none follows, a last one unended included).
  async function keepUsable(nextSlice, maxWords) {
    const counter = new WordCounter(maxWords);
    const kept = [];
    let keptBytes = 0;
    for (let slice = await nextSlice(); slice !== null; slice = await nextSlice()) {
      const room = MAX_KEPT_BYTES - keptBytes;
      const needed = counter.bytesNeeded(slice.subarray(0, room));
      if (needed >= 0 || slice.length > room) {
        kept.push(slice.subarray(0, needed >= 0 ? needed : room));
        return {bytes: joined(kept), isCut: needed < 0, isMore: needed >= 0,
                words: counter.words};
      }
      kept.push(slice);
      keptBytes += slice.length;
    }
    return {bytes: joined(kept), isCut: false, isMore: false,
            words: counter.words + (counter.isInWord ? 1 : 0)};
  }

  function joined(pieces) {
    const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }

  return {
    MAX_KEPT_BYTES: MAX_KEPT_BYTES,

    // A File (or any Blob), read through File.slice, for a reader that stores `maxWords`.
    ofFile(file, maxWords = MAX_WORDS) {
      let at = 0;
      return keepUsable(async () => {
        if (at >= file.size) {
          return null;
        }
        const slice = file.slice(at, Math.min(file.size, at + SLICE_BYTES));
        at += SLICE_BYTES;
        return new Uint8Array(await slice.arrayBuffer());
      }, maxWords);
    },

    // A string, encoded as UTF-8 a slice at a time; a slice never splits a surrogate pair.
    ofText(text, maxWords = MAX_WORDS) {
      const encoder = new TextEncoder();
      let at = 0;
      return keepUsable(async () => {
        if (at >= text.length) {
          return null;
        }
        let end = Math.min(text.length, at + TEXT_SLICE_CHARACTERS);
        const last = text.charCodeAt(end - 1);
        if (end < text.length && last >= 0xd800 && last <= 0xdbff) {
          end -= 1;
        }
        const slice = encoder.encode(text.slice(at, end));
        at = end;
        return slice;
      }, maxWords);
    },
  };
})();
