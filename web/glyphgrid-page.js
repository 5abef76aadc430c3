// The page around the game: starts a game on the chosen words, names its puzzle with a link
// that reopens it, and offers the next one. Each game is a fresh module instance whose main runs
// once on the word file.
'use strict';
const DEFAULT_LEVEL = '1';
const DEFAULT_SIZE = '20';
const SIZES = {lowest: 8, highest: 30};  // the grid sizes the game takes
const page = {
  start: document.getElementById('start'),
  messages: document.getElementById('messages'),
  bar: document.getElementById('bar'),
  again: document.getElementById('again'),
  choose: document.getElementById('choose'),
  puzzleNumber: document.getElementById('puzzle-number'),
  puzzleLink: document.getElementById('puzzle-link'),
  canvas: document.getElementById('game'),
  board: document.getElementById('board'),  // the grid for screen readers; takes the game's keys
  toFind: document.getElementById('to-find'),
  update: document.getElementById('update'),
  offer: document.getElementById('offer'),  // the offer to pick from a long list of one's own
  offerPlay: document.getElementById('offer-play'),
  ownBank: null,  // the long list to pick from once the running game has ended
  list: document.getElementById('list'),
  lowercase: document.getElementById('lowercase'),
  level: document.getElementById('level'),
  size: document.getElementById('size'),
  pick: document.getElementById('pick'),
  print: document.getElementById('print'),
  printKey: document.getElementById('print-key'),
  sheet: document.getElementById('sheet'),
  shape: null,  // the running game's level, size and words picked, as text: {level, size, pick}
                // (pick '' for every word); New game keeps them
  status: 'choosing',  // then 'playing', then 'ended'
  game: null,  // the running game's module
  next: null,  // what to start once the running game has ended: 'puzzle', 'choice', 'address' or 'bank'
  words: null,  // the words being played: {bytes, list} for a bundled list, {bytes, note, title}
                // for one's own, the note saying what was left unread, the title naming the file
  wordsRead: null,  // the running game's words as its reader stored them, one a line (bytes)
  grid: null,  // the running game's grid, its rows as text (one character a byte)
  keySquares: null,  // the squares of one place for each word (row * side + column), for the key
  keyEnds: null,  // each of those places' first and last square, which the key's outline joins
  shownWords: null,  // the running game's words as it shows them, one a line (UTF-8 bytes)
  shownRows: null,  // the running game's rows as it shows them, one a line (UTF-8 bytes)
  packing: null,  // the running game's words packed for its link (a promise)
  round: 0,  // counts the games started, so that a late answer for an earlier one is dropped
  puzzle: null,  // the running puzzle's number, once the game has named it
  isLowercase: false,  // whether the running game shows small letters
  latest: 0,  // the latest puzzle number played: each one New game took, and one named
              // otherwise when it was not a later second than its start
};

// ---- Words in a link ------------------------------------------------------------------------

// A link to a list of one's own carries the words in its fragment: "#w1:" and then the words
// as the game reads them, one a line, deflated and in base64url. The 1 is the format's version.
const WORDS_FRAGMENT = 'w1:';
const MAX_WORDS = 100;
const MAX_WORD_BYTES = 99;
const MAX_PACKED_BYTES = MAX_WORDS * (MAX_WORD_BYTES + 1);  // the most a link's words unpack to

// Bytes handed to a stream at a time. A transform stream's transform takes each piece whole,
// and a decompressor then holds everything the piece inflates to before the first byte can be
// read: deflate makes at most about 1032 bytes of one, so a piece of 1 KB never holds more than
// about 1 MB, whatever the link.
const STREAM_PIECE_BYTES = 1024;

// The bytes that `bytes` become through `stream`; null as soon as they pass `limit` bytes. The
// bytes go in a piece at a time and what comes out is counted as it comes, so that a few bytes
// which inflate to gigabytes cost the page a megabyte or two before they are refused.
async function throughStream(bytes, stream, limit = Infinity) {
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  const pieces = [];
  let length = 0;
  let isOverLimit = false;
  const reading = (async () => {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) {
        return;
      }
      length += value.length;
      if (length > limit) {
        isOverLimit = true;
        pieces.length = 0;
        await reader.cancel();
        return;
      }
      pieces.push(value);
    }
  })();
  // A write fails once the reader has cancelled; the limit then tells what happened.
  const writing = (async () => {
    for (let at = 0; at < bytes.length && !isOverLimit; at += STREAM_PIECE_BYTES) {
      await writer.write(bytes.subarray(at, at + STREAM_PIECE_BYTES));
    }
    if (!isOverLimit) {
      await writer.close();
    }
  })().catch((error) => {
    if (!isOverLimit) {
      throw error;
    }
  });
  await Promise.all([reading, writing]);
  if (isOverLimit) {
    return null;
  }
  return new Uint8Array(await new Blob(pieces).arrayBuffer());
}

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 32768) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes of base64url `text`; throws when it is not base64url.
function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) {
    throw new Error('not base64url');
  }
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

// The fragment's text (without '#') that carries `lines`, the words as the game read them,
// one a line.
async function packWords(lines) {
  return WORDS_FRAGMENT + toBase64Url(await throughStream(lines, new CompressionStream('deflate-raw')));
}

// The word file that a link's fragment carries; throws with a message for the player when it
// cannot be read.
async function unpackWords(fragment) {
  if (!fragment.startsWith(WORDS_FRAGMENT)) {
    throw new Error('This puzzle link cannot be read: its words are in a form this page does ' +
                    'not know.');
  }
  const tooMany = new Error('This puzzle link cannot be read: it carries more than the ' +
                            MAX_WORDS + ' words of ' + MAX_WORD_BYTES +
                            ' bytes at most that a puzzle holds.');
  // Deflated, MAX_PACKED_BYTES take at most a few bytes more than themselves (stored as they
  // are): a longer link is refused before anything is decoded.
  const text = fragment.slice(WORDS_FRAGMENT.length);
  if (text.length > Math.ceil((MAX_PACKED_BYTES + 1024) / 3) * 4) {
    throw tooMany;
  }
  let words = null;
  try {
    const packed = fromBase64Url(text);
    words = await throughStream(packed, new DecompressionStream('deflate-raw'), MAX_PACKED_BYTES);
  } catch (error) {
    throw new Error('This puzzle link cannot be read: its words are damaged (' +
                    'it may have been cut short when it was copied).');
  }
  if (words === null) {
    throw tooMany;
  }
  return words;
}

// The address that reopens puzzle `number` of the words being played: a bundled list by its
// name, one's own words by `packed`, the fragment that carries them; with the level and size
// when they are not the default.
function linkTo(number, packed) {
  const query = new URLSearchParams();
  if (page.words.list !== undefined) {
    query.set('list', page.words.list);
  }
  if (page.shape.level !== DEFAULT_LEVEL) {
    query.set('level', page.shape.level);
  }
  if (page.shape.size !== DEFAULT_SIZE) {
    query.set('size', page.shape.size);
  }
  // Words of one's own are the picked ones already; a bundled list picks them again.
  if (page.shape.pick && page.words.list !== undefined) {
    query.set('pick', page.shape.pick);
  }
  query.set('puzzle', number);
  if (page.isLowercase) {
    query.set('lowercase', '1');
  }
  const fragment = page.words.list === undefined ? '#' + packed : '';
  return location.origin + location.pathname + '?' + query.toString() + fragment;
}

// ---- Glyphs of other scripts ----------------------------------------------------------------

// The game's own font holds the letters of Latin-1 and Latin Extended-A; those from U+0180 to
// U+052F (Latin Extended-B, Greek, Cyrillic) are a file of their own, fetched once for the
// first list that holds such a letter and written into every game's files where the game
// looks for them.
const MORE_GLYPHS = 'fonts/more-letters.ttf';
const MORE_GLYPHS_FILE = '/fonts/more-letters.ttf';
const MORE_GLYPHS_LETTERS = /[\u0180-\u052f]/u;
let moreGlyphs = null;  // the promise of the file's bytes, once asked for

// The text of a word file as the game's reader decodes it: UTF-16 after its byte-order mark,
// else UTF-8 (a mark or none), else Windows-1252.
function textOf(bytes) {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) {
    return new TextDecoder('utf-16le').decode(bytes);
  }
  if (bytes[0] === 0xfe && bytes[1] === 0xff) {
    return new TextDecoder('utf-16be').decode(bytes);
  }
  try {
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  } catch (error) {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

// The bytes of the glyphs of more letters when the words of `bytes` need them, else null;
// null too when they cannot be fetched, so the game still plays and draws what it has.
async function moreGlyphsFor(bytes) {
  if (!MORE_GLYPHS_LETTERS.test(textOf(bytes))) {
    return null;
  }
  if (moreGlyphs === null) {
    moreGlyphs = fetch(MORE_GLYPHS)
      .then((response) => response.ok ? response.arrayBuffer() : Promise.reject(response.status))
      .then((buffer) => new Uint8Array(buffer));
    moreGlyphs.catch(() => {
      moreGlyphs = null;  // asked for again by the next list
    });
  }
  return moreGlyphs.catch(() => {
    showMessage('Some of the letters could not be loaded: they show as ?.');
    return null;
  });
}

// ---- The printed sheet ----------------------------------------------------------------------

// A square's letter as the sheet prints it: a control character (or a blank) as '?'.
function printedLetter(character) {
  const code = character.codePointAt(0);
  return code > 0x20 && code !== 0x7f && !(code >= 0x80 && code < 0xa0) ? character : '?';
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

// The outlines of an answer key over a grid of `side` squares a row: for each pair of `ends`
// (first and last square of a place), a rounded box from the one square's centre to the
// other's, as the sheet program draws them, in an SVG whose units are the grid's squares.
function keyOutlines(side, ends) {
  const svg = 'http://www.w3.org/2000/svg';
  const drawing = document.createElementNS(svg, 'svg');
  drawing.setAttribute('class', 'sheet-outlines');
  drawing.setAttribute('viewBox', '0 0 ' + side + ' ' + side);
  drawing.setAttribute('preserveAspectRatio', 'none');
  drawing.setAttribute('aria-hidden', 'true');
  const half = 0.4;  // of a square, as on paper
  for (let i = 0; i + 1 < ends.length; i += 2) {
    const [firstRow, firstColumn] = [Math.floor(ends[i] / side), ends[i] % side];
    const [lastRow, lastColumn] = [Math.floor(ends[i + 1] / side), ends[i + 1] % side];
    const length = Math.hypot(lastColumn - firstColumn, lastRow - firstRow);
    const angle = Math.atan2(lastRow - firstRow, lastColumn - firstColumn) * 180 / Math.PI;
    const outline = document.createElementNS(svg, 'rect');
    outline.setAttribute('x', String(-half));
    outline.setAttribute('y', String(-half));
    outline.setAttribute('width', String(length + 2 * half));
    outline.setAttribute('height', String(2 * half));
    outline.setAttribute('rx', String(half));
    outline.setAttribute('transform', 'translate(' + (firstColumn + 0.5) + ' ' + (firstRow + 0.5) +
                         ') rotate(' + angle + ')');
    drawing.append(outline);
  }
  return drawing;
}

// One page of the sheet: the title, `detail` and the grid of `rows` (arrays of letters), its
// squares in `marked` set apart and, with `ends`, the key's outlines over it.
function sheetPage(className, title, detail, rows, marked, ends) {
  const sheetPart = element('section', 'sheet-page ' + className);
  sheetPart.append(element('h2', '', title), element('p', '', detail));
  const table = element('table', 'sheet-grid');
  rows.forEach((row, r) => {
    const line = table.insertRow();
    row.forEach((character, c) => {
      const cell = line.insertCell();
      cell.textContent = printedLetter(character);
      if (marked.has(r * rows.length + c)) {
        cell.className = 'sheet-word';
      }
    });
  });
  if (ends) {
    const box = element('div', 'sheet-grid-box');
    box.append(table, keyOutlines(rows.length, ends));
    sheetPart.append(box);
  } else {
    sheetPart.append(table);
  }
  return sheetPart;
}

// Lays out the running puzzle for the browser's print (`name` is the game's "Puzzle N"): the
// title, its name, lines for a name and the date, the grid and the words, and the answer key,
// which prints on a page of its own when "with the answer key" is ticked.
function buildSheet(name) {
  // Words and rows come as UTF-8 text, one letter (one character) a square.
  const decoder = new TextDecoder();
  const words = decoder.decode(page.shownWords).split('\n').slice(0, -1).map((word) => Array.from(word));
  const rows = decoder.decode(page.shownRows).split('\n').slice(0, -1).map((row) => Array.from(row));
  const shownWords = words.map((word) => word.join(''));
  const title = page.words.list !== undefined ? page.words.list
                                              : page.words.title || 'Word search';
  const puzzlePage = sheetPage('sheet-puzzle', title, name, rows, new Set());
  const nameLine = element('p', 'sheet-name');
  nameLine.append('Name', element('span', 'sheet-rule'), 'Date', element('span', 'sheet-rule-short'));
  puzzlePage.insertBefore(nameLine, puzzlePage.querySelector('table'));
  const list = element('ul', 'sheet-words ' +
                       (words.length <= 20 ? 'few' : words.length <= 50 ? 'some' : 'many'));
  shownWords.forEach((word) => list.append(element('li', '', word)));
  puzzlePage.append(element('h3', '', 'Words to find'), list);
  const keyPage = sheetPage('sheet-key', title, 'Answer key: ' + name, rows,
                            new Set(page.keySquares), page.keyEnds);
  page.sheet.style.setProperty('--side', String(rows.length));
  page.sheet.style.setProperty('--longest', String(Math.max(1, ...words.map((word) => word.length))));
  page.sheet.replaceChildren(puzzlePage, keyPage);
  page.print.disabled = false;
}

// ---- Games ----------------------------------------------------------------------------------

// The game's WebAssembly, compiled once while the page loads; every game instantiates it.
const compiledGame = WebAssembly.compileStreaming(fetch('glyphgrid.wasm'));

// The module's way to instantiate the compiled game with its `imports`.
function instantiateGame(imports, receiveInstance) {
  compiledGame
    .then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => receiveInstance(instance, module)))
    .catch((error) => {
      showMessage('The game could not be loaded: ' + error);
      gameEnded(1);
    });
  return {};  // the exports come later, through receiveInstance
}

function showMessage(text) {
  page.messages.textContent += text + '\n';
}

// What the game handed over before its window opened: the words as its reader stored them and
// the grid's rows, each one a line (bytes). The page's link carries exactly these words, so it
// reopens the same words and grid whatever the reader made of the file.
function takePuzzle(words, rows, keySquares, shownWords, shownRows, keyEnds) {
  // The mirror and the printed sheet show the letters as the canvas does (small ones with
  // Small letters); the link and the grid checks take the capitals the reader stored.
  mirror.start(shownWords, shownRows, page.shape.level);
  page.keySquares = keySquares;
  page.keyEnds = keyEnds;
  page.shownWords = shownWords;
  page.shownRows = shownRows;
  page.wordsRead = words;
  page.grid = String.fromCharCode.apply(null, rows).split('\n').slice(0, -1);
  page.packing = page.words.list === undefined ? packWords(words) : Promise.resolve(null);
}

// The game's standard output: its "Puzzle N" line (with the level and size after the number
// when they are not the default) names the puzzle; anything else is shown. The name and its link
// show together, once the words are packed for the link.
async function showOutput(text) {
  const named = /^Puzzle (\d+)(?: \((?:level \d|size \d+|, )+\))?$/.exec(text);
  if (named === null) {
    showMessage(text);
    return;
  }
  page.puzzle = Number(named[1]);
  if (page.puzzle <= Math.floor(Date.now() / 1000)) {
    page.latest = Math.max(page.latest, page.puzzle);
  }
  const round = page.round;
  const packed = await page.packing;
  if (page.round === round) {
    page.puzzleLink.href = linkTo(named[1], packed);
    page.puzzleNumber.textContent = text;
    buildSheet(text);
    announcePuzzle(text);
  }
}

// Tells a screen reader which puzzle now plays, unless the player has begun it already.
function announcePuzzle(name) {
  const words = page.shownWords === null ? 0 :
                new TextDecoder().decode(page.shownWords).split('\n').length - 1;
  if (document.getElementById('progress').textContent === '') {
    mirror.say(name + ': ' + words + (words === 1 ? ' word' : ' words') + ' to find');
  }
}

function showChoice() {
  page.status = 'choosing';
  page.offer.hidden = true;
  page.messages.textContent = '';
  page.bar.hidden = true;
  page.canvas.hidden = true;
  page.board.hidden = true;
  page.toFind.hidden = true;
  document.title = 'Glyphgrid';
  page.start.hidden = false;
  // The button that led here has gone: the focus goes on to the first choice.
  if (!page.start.contains(document.activeElement)) {
    page.level.focus();
  }
}

// The number of the next puzzle: the current second, as the game takes without one, or the
// second after the latest puzzle played when the clock has not passed it yet, as the desktop
// game numbers its new puzzles.
function nextPuzzle() {
  const now = Math.floor(Date.now() / 1000);
  return now > page.latest ? now : page.latest + 1;
}

// What New game starts once no game runs: a new puzzle of the same words after a game that
// ran, the choice of a list after one that ended with a message.
function startNext(next) {
  const isPlayable = page.words !== null && page.canvas.dataset.exitStatus === '0';
  if (next === 'bank') {
    const bank = page.ownBank;
    page.ownBank = null;
    playOwnWords(bank.usable, bank.what, bank.title, bank.fileName, bank.read);
  } else if (next === 'puzzle' && isPlayable) {
    // The page took this number itself, so the next New game follows it even when it is a
    // later second than the clock's.
    page.latest = nextPuzzle();
    play(page.words, page.latest, page.shape);
  } else if (next === 'address') {
    showChoice();
    startFromAddress();
  } else {
    showChoice();
  }
}

function gameEnded(status) {
  page.status = 'ended';
  page.game = null;
  page.canvas.dataset.exitStatus = status;
  mirror.end();
  if (page.next !== null) {
    const next = page.next;
    page.next = null;
    // NOTE: The next game starts outside the ended one's call stack: its module's errors
    // capture the stack they are made on, and would keep every earlier game's memory alive.
    setTimeout(() => startNext(next), 0);
    return;
  }
  page.canvas.hidden = status !== 0;
  page.board.hidden = status !== 0;
  page.toFind.hidden = status !== 0;
  page.again.focus();
}

// What the game reports as it is played (playReport.h) goes to the mirror; once its first
// frame shows, the grid takes the focus, and with it the game's keys.
function playReported(kind, ...values) {
  mirror.report(kind, ...values);
  if (kind === 'grid' && page.status === 'playing') {
    drawFoundAgain();
  }
  const isFocused = page.board.contains(document.activeElement);
  if (kind === 'grid' && page.status === 'playing' && !isFocused) {
    page.board.focus({preventScroll: true});
  }
}

// New game (next 'puzzle'), Other words (next 'choice'), a new address (next 'address') or a
// pick from a long list of one's own (next 'bank'): ends the running game, if there is one, and
// then starts the next. The game ends through its own loop, as when a window is closed; a game
// still loading ends as soon as its window opens.
function endGameFor(next) {
  if (page.status !== 'playing') {
    startNext(next);
    return;
  }
  page.next = next;
  page.game.endRequested = true;
  const canvas = page.game.glyphgridCanvas;
  if (canvas) {
    canvas.end();
  }
}

// Runs the game's main on `words.bytes`, the word file's contents, written to the module's
// files: puzzle `puzzle` of them, or the current second's when it is undefined, at `shape`'s
// level and size (the choice's when it is undefined). `puzzle` and `shape` may be text from a
// link: the game itself refuses what is no puzzle number, level or size.
function play(words, puzzle, shape) {
  if (page.status === 'playing') {
    return;
  }
  page.shape = shape !== undefined ? shape
                                   : {level: page.level.value, size: page.size.value,
                                      pick: page.pick.value};
  const options = [];
  if (page.shape.level !== DEFAULT_LEVEL) {
    options.push('--level', page.shape.level);
  }
  if (page.shape.size !== DEFAULT_SIZE) {
    options.push('--size', page.shape.size);
  }
  if (page.shape.pick) {
    options.push('--pick', page.shape.pick);
  }
  page.isLowercase = page.lowercase.checked;
  if (page.isLowercase) {
    options.push('--lowercase');
  }
  if (puzzle !== undefined) {
    options.push('--puzzle', String(puzzle));
  }
  const bytes = words.bytes;
  page.words = words;
  page.round += 1;
  page.puzzle = null;
  page.wordsRead = null;
  page.grid = null;
  page.shownWords = null;
  page.shownRows = null;
  page.packing = null;
  page.puzzleNumber.textContent = '';
  page.puzzleLink.removeAttribute('href');
  page.sheet.replaceChildren();
  page.print.disabled = true;
  page.status = 'playing';
  page.messages.textContent = '';
  if (words.note !== undefined) {
    showMessage(words.note);
  }
  page.start.hidden = true;
  page.bar.hidden = false;
  page.canvas.hidden = false;
  page.board.hidden = false;
  page.toFind.hidden = false;
  delete page.canvas.dataset.exitStatus;
  // The game's messages quote the name it reads the words under.
  const fileName = wordFileName(words);
  // The module is this object, filled in by the module's script.
  const game = {
    canvas: page.canvas,
    arguments: options.concat([fileName]),
    preRun: [(module) => module.FS.writeFile(fileName, bytes)],
    print: showOutput,
    puzzleExported: takePuzzle,
    playReported: playReported,
    snapTouch: mirror.snapTouch,
    keyTarget: page.board,
    printErr: showMessage,
    onExit: gameEnded,
    instantiateWasm: instantiateGame,
  };
  page.game = game;
  moreGlyphsFor(bytes).then((glyphs) => {
    if (glyphs !== null) {
      game.preRun.push((module) => {
        module.FS.mkdirTree(MORE_GLYPHS_FILE.slice(0, MORE_GLYPHS_FILE.lastIndexOf('/')));
        module.FS.writeFile(MORE_GLYPHS_FILE, glyphs);
      });
    }
    return createGlyphgrid(game);
  }).catch((error) => {
    showMessage(String(error));
    gameEnded(1);
  });
}

async function playList(name, puzzle, shape) {
  const response = await fetch('lists/' + encodeURIComponent(name) + '.txt');
  if (!response.ok) {
    showMessage('The word list ' + name + ' could not be loaded.');
    return;
  }
  play({bytes: new Uint8Array(await response.arrayBuffer()), list: name}, puzzle, shape);
}

// The name the game reads `words` under, in the module's own folder, so that its messages
// name what the player chose: the bundled list's file, the opened file's name, else words.txt
// (pasted words, words from a link). A name the game would take for an option, or that is no
// plain file name, gives way to words.txt.
function wordFileName(words) {
  const name = words.list !== undefined ? words.list + '.txt' : words.fileName;
  return /^[^/.\-][^/]*$/.test(name || '') ? name : 'words.txt';
}

// The most words the game reads of a list: a bank of 1000 when it picks from it.
function wordsToRead() {
  return page.pick.value ? 1000 : 100;
}

// The words picked from a bank of one's own when the list is longer than a game plays.
const BANK_PICK = '25';
const BANK_WORDS = 1000;

// Plays words of one's own, `usable` from wordSource (of `what`, opened or pasted), which
// `read(maxWords)` reads again. When part of them was left unread, the page says so; when they
// are more than a game plays, it offers to pick from them as a bank.
async function playOwnWords(usable, what, title, fileName, read) {
  const words = {bytes: usable.bytes, title: title, fileName: fileName};
  if (usable.isCut) {
    words.note = 'Only the first ' + wordSource.MAX_KEPT_BYTES / (1024 * 1024) + ' MB of ' +
                 what + ' were read: the game reads at most ' + wordsToRead() + ' words.';
  }
  page.offer.hidden = true;
  if (usable.isMore && !page.pick.value) {
    const bank = await read(BANK_WORDS);
    const count = bank.isMore ? 'more than ' + BANK_WORDS : String(bank.words);
    page.offerPlay.textContent = 'Play ' + BANK_PICK + ' of these ' + count + ' words';
    page.offerPlay.onclick = () => {
      page.offer.hidden = true;
      page.pick.value = BANK_PICK;
      page.ownBank = {usable: bank, what: what, title: title, fileName: fileName, read: read};
      endGameFor('bank');
    };
    page.offer.hidden = false;
  }
  play(words);
}

document.getElementById('playList').addEventListener('click', () => playList(page.list.value));
document.getElementById('file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) {
    playOwnWords(await wordSource.ofFile(file, wordsToRead()), 'the file',
                 file.name.replace(/\.[^.]*$/, ''), file.name,
                 (maxWords) => wordSource.ofFile(file, maxWords));
  }
});
// Pasted words that hold no word ask for some instead of starting a game won at once (an empty
// file still plays as on the desktop).
document.getElementById('playWords').addEventListener('click', async () => {
  const text = document.getElementById('words').value;
  if (!/[^\s,;\0]/u.test(text)) {
    page.messages.textContent = '';
    showMessage('Type or paste some words to play first.');
    return;
  }
  playOwnWords(await wordSource.ofText(text, wordsToRead()), 'the words', undefined, undefined,
               (maxWords) => wordSource.ofText(text, maxWords));
});
page.again.addEventListener('click', () => endGameFor('puzzle'));
page.print.addEventListener('click', () => window.print());
page.printKey.addEventListener('change', () => {
  page.sheet.classList.toggle('with-key', page.printKey.checked);
});
page.choose.addEventListener('click', () => endGameFor('choice'));
// A line begun on the canvas gives the grid the focus, so that the keys go on where it ends.
page.canvas.addEventListener('pointerdown', () => page.board.focus({preventScroll: true}));
// Escape leaves the grid for the controls above it; the game goes on.
page.board.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    event.preventDefault();
    page.again.focus();
  }
});
// A link that differs only in its fragment (other words of one's own) plays those words.
window.addEventListener('hashchange', () => endGameFor('address'));

// ---- Updates --------------------------------------------------------------------------------

// The places found in the puzzle that a reload for a new build reopens, kept for the reloaded
// page in the tab's session storage: {address, places}.
const FOUND_KEY = 'glyphgrid-found';

// Finds again, by drawing their lines, the places found before a reload for a new build, when
// the game that starts is the puzzle that was reloaded.
function drawFoundAgain() {
  let kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(FOUND_KEY));
    sessionStorage.removeItem(FOUND_KEY);
  } catch (error) {
    return;  // no storage (a private window may refuse it): the puzzle starts unfound
  }
  if (kept !== null && kept.address === location.href && Array.isArray(kept.places) &&
      page.game !== null) {
    mirror.drawPlaces(kept.places.filter((place) => Array.isArray(place) && place.length === 2 &&
                                         place.every(Number.isInteger)), page.game);
  }
}

// The service worker keeps the site for playing offline. A new build's worker waits until the
// player takes it ("A new version is ready — reload"): then it takes over and the page loads
// anew, so a page never runs its script with another build's .wasm. The page looks for a new
// build whenever it is shown again.
function offerUpdate(registration) {
  page.update.hidden = false;
  document.getElementById('reload').onclick = () => {
    // The new build reopens the puzzle being played: the page's address becomes its link (the
    // list or words, number, level, size and letters), which the reload then starts.
    if (page.status === 'playing' && page.puzzleLink.hasAttribute('href')) {
      history.replaceState(null, '', page.puzzleLink.href);
      sessionStorage.setItem(FOUND_KEY, JSON.stringify({address: location.href,
                                                        places: mirror.places()}));
    }
    if (registration.waiting) {
      registration.waiting.postMessage('take over');
    }
  };
}

async function keepUpToDate() {
  let registration = null;
  try {
    registration = await navigator.serviceWorker.register('service-worker.js');
  } catch (error) {
    console.warn('The page will not load offline: ' + error);
    return;
  }
  // A worker that installs while another one controls the page is a new build's.
  const offerWhenInstalled = (worker) => {
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && navigator.serviceWorker.controller !== null) {
        offerUpdate(registration);
      }
    });
  };
  if (registration.waiting && navigator.serviceWorker.controller !== null) {
    offerUpdate(registration);
  }
  if (registration.installing) {
    offerWhenInstalled(registration.installing);
  }
  registration.addEventListener('updatefound', () => offerWhenInstalled(registration.installing));
  // The first worker takes the page as it is; a later one only as the player asked, and the
  // page then loads anew from it.
  let isControlled = navigator.serviceWorker.controller !== null;
  let isReloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (isControlled && !isReloading) {
      isReloading = true;
      location.reload();
    }
    isControlled = true;
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') {
      registration.update().catch(() => {});  // offline: the next showing tries again
    }
  });
}
if ('serviceWorker' in navigator) {
  keepUpToDate();
}

// The grid sizes to choose from, the default chosen.
for (let size = SIZES.lowest; size <= SIZES.highest; ++size) {
  const isDefault = String(size) === DEFAULT_SIZE;
  page.size.add(new Option(size + ' \u00d7 ' + size, String(size), isDefault, isDefault));
}

// ?list=NAME starts a bundled list at once, ?list=NAME&puzzle=N its puzzle N, and
// ?puzzle=N#w1:... puzzle N of the words that the fragment carries; &level=L and &size=N give
// the level and size (the game refuses what it cannot play, with its own message), and
// &lowercase=1 shows it in small letters.
async function startFromAddress() {
  const query = new URLSearchParams(location.search);
  page.lowercase.checked = query.get('lowercase') === '1';
  const named = query.get('list');
  const puzzle = query.has('puzzle') ? query.get('puzzle') : undefined;
  const shape = {level: query.get('level') ?? DEFAULT_LEVEL, size: query.get('size') ?? DEFAULT_SIZE,
                 pick: query.get('pick') ?? ''};
  // The choice shows the link's level, size and words picked, for the games after this one.
  for (const [select, value] of [[page.level, shape.level], [page.size, shape.size],
                                 [page.pick, shape.pick]]) {
    if (Array.from(select.options).some((option) => option.value === value)) {
      select.value = value;
    }
  }
  const fragment = location.hash.slice(1);
  if (named !== null) {
    const isBundled = Array.from(page.list.options).some((option) => option.value === named);
    if (isBundled) {
      page.list.value = named;
      playList(named, puzzle, shape);
    } else {
      showMessage('There is no word list called ' + named + '.');
    }
  } else if (fragment !== '') {
    try {
      const bytes = await unpackWords(fragment);
      play({bytes: bytes}, puzzle, shape);
    } catch (error) {
      showMessage(error.message);
    }
  } else if (puzzle !== undefined) {
    showMessage('This puzzle link cannot be read: it names puzzle ' + puzzle +
                ' but no word list.');
  }
}
startFromAddress();
