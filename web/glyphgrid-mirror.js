// The game for screen readers and fingers, beside its canvas: a grid of the letters whose
// focused cell follows the game's keyboard cursor ("row 3, column 5, K"), the words to find as a
// list with each one's found state, a polite live region and the title telling the progress, and
// over the canvas a finger's line with the squares under it lit. All of it comes from what the
// game exported (its words and grid) and what it reports as it is played (playReport.h, through
// Module.playReported): the rules stay the game's.
'use strict';
const mirror = (() => {
  const board = document.getElementById('board');
  const canvas = document.getElementById('game');
  const trace = document.getElementById('trace');
  const wordList = document.getElementById('word-list');
  const progress = document.getElementById('progress');
  const win = document.getElementById('win');
  const helpBox = document.getElementById('help-box');
  const LIT_SQUARE = 'rgba(255, 214, 0, 0.5)';
  const FINGER_LINE_PIXELS = 4;  // CSS pixels, whatever the canvas's scale
  const FINGER_LINE = 'rgba(255, 255, 255, 0.4)';
  const FINGER_LINE_EDGE = 'rgba(0, 0, 0, 0.25)';
  const state = {
    side: 0,
    letters: [],   // each square's letter, row-major
    words: [],     // the words to find, in list order
    cells: [],     // the grid's cells, row-major
    items: [],     // the list's entries, in list order
    isFound: [],   // each square's found state
    foundWords: 0,
    line: [],      // the squares under the line being drawn
    lastLine: [],  // the squares of the latest line that touched any, until the next one
    places: [],    // each found word's line: its first and last square, in the order found
    cursor: 0,     // the keyboard cursor's square
    geometry: null,  // where the grid lies in the game's window: {left, top, square, width}
    winBox: null,    // the game's win message: left, top, width and height in its window
    finger: null,  // the finger or pen drawing a line: {id, from, to} in client pixels
    level: 1,      // the game's level: which directions a finger's line snaps to
    snapStart: null,  // the square a finger's line began on: {row, column}, or null
  };
  // The directions of a line, in squares (row, column): along rows and columns at level 1, the
  // diagonals too at levels 2 and 3 (a line reads from either end there).
  const AXES = [[0, 1], [1, 0], [0, -1], [-1, 0]];
  const DIAGONALS = [[1, 1], [-1, 1], [1, -1], [-1, -1]];

  function cellLabel(square) {
    const row = Math.floor(square / state.side) + 1;
    const column = square % state.side + 1;
    return 'row ' + row + ', column ' + column + ', ' + state.letters[square] +
           (state.isFound[square] ? ', found' : '');
  }

  function say(text) {
    progress.textContent = text;
  }

  function lettersOf(squares) {
    return squares.map((square) => state.letters[square]).join(' ');
  }

  // The letters of the cursor's row, for a reader who wants them all at once.
  function sayRow() {
    const row = Math.floor(state.cursor / state.side);
    const squares = Array.from({length: state.side}, (_, column) => row * state.side + column);
    say('Row ' + (row + 1) + ': ' + lettersOf(squares));
  }

  function showTitle(won) {
    document.title = won ? 'Glyphgrid \u2014 you won' : 'Glyphgrid \u2014 ' + state.foundWords +
                     ' of ' + state.words.length + ' found';
  }

  // The lines of UTF-8 `bytes`, each ending in a line feed, as byte arrays.
  function linesOf(bytes) {
    const lines = [];
    for (let start = 0, end = bytes.indexOf(10); end >= 0; start = end + 1,
         end = bytes.indexOf(10, start)) {
      lines.push(bytes.subarray(start, end));
    }
    return lines;
  }

  // The letters of an exported row, one a square: its characters, or its bytes when they are
  // not one a square.
  function squaresOf(row) {
    const letters = Array.from(new TextDecoder().decode(row));
    return letters.length === state.side ? letters
                                         : Array.from(row, (byte) => String.fromCharCode(byte));
  }

  // A new game: `words` and `rows` as the game exported them (UTF-8 bytes, one a line).
  function start(words, rows, level) {
    state.level = Number(level) || 1;
    state.snapStart = null;
    const decoder = new TextDecoder();
    const rowBytes = linesOf(rows);
    state.side = rowBytes.length;
    state.letters = rowBytes.flatMap(squaresOf);
    state.words = decoder.decode(words).split('\n').slice(0, -1);
    state.isFound = state.letters.map(() => false);
    state.foundWords = 0;
    state.line = [];
    state.lastLine = [];
    state.places = [];
    state.cursor = 0;
    state.finger = null;
    const group = document.createElement('div');
    group.setAttribute('role', 'rowgroup');
    group.id = 'cells';
    state.cells = [];
    for (let row = 0; row < state.side; ++row) {
      const line = document.createElement('div');
      line.setAttribute('role', 'row');
      // A short name: the cells name their letters, and R reads the row's at once.
      line.setAttribute('aria-label', 'Row ' + (row + 1));
      for (let column = 0; column < state.side; ++column) {
        const square = row * state.side + column;
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.id = 'cell-' + square;
        cell.textContent = state.letters[square];
        cell.setAttribute('aria-label', cellLabel(square));
        line.append(cell);
        state.cells.push(cell);
      }
      group.append(line);
    }
    board.querySelector('#cells')?.remove();
    board.append(group);
    board.setAttribute('aria-rowcount', state.side);
    board.setAttribute('aria-colcount', state.side);
    board.removeAttribute('aria-activedescendant');
    state.items = state.words.map((word) => {
      const item = document.createElement('li');
      item.textContent = word;
      return item;
    });
    wordList.replaceChildren(...state.items);
    say('');
    win.hidden = true;
    helpBox.hidden = true;
    drawTrace();
  }

  function markFound(wordIndex, squares) {
    if (state.lastLine.length > 0) {
      state.places.push([state.lastLine[0], state.lastLine[state.lastLine.length - 1]]);
    }
    const item = state.items[wordIndex];
    if (item && !item.classList.contains('found')) {
      item.classList.add('found');
      const note = document.createElement('span');
      note.className = 'visually-hidden';
      note.textContent = ', found';
      item.append(note);
      state.foundWords += 1;
    }
    for (const square of squares) {
      state.isFound[square] = true;
      state.cells[square].setAttribute('aria-label', cellLabel(square));
    }
    const left = state.words.length - state.foundWords;
    say('Found ' + state.words[wordIndex] + ', ' + left + ' of ' + state.words.length + ' left');
    showTitle(false);
  }

  // What the game reports (playReport.h): 'grid' (left, top, square size, side, width, height
  // in the window's pixels), 'cursor' (square), 'line' (squares), 'found' (word, squares), 'won'.
  function report(kind, ...values) {
    if (kind === 'grid') {
      const [left, top, square, side, width] = values;
      state.geometry = {left: left, top: top, square: square, width: width};
      board.style.setProperty('--grid-left', String(left));
      board.style.setProperty('--grid-top', String(top));
      board.style.setProperty('--grid-pixels', String(square * side));
      showTitle(false);
    } else if (kind === 'cursor') {
      state.cursor = values[0];
      board.setAttribute('aria-activedescendant', 'cell-' + values[0]);
    } else if (kind === 'line') {
      state.line = values[0];
      if (state.line.length > 0) {
        state.lastLine = state.line;
        say('Line ' + lettersOf(state.line));
      }
      drawTrace();
    } else if (kind === 'lineEnded') {
      sayLineEnd(values[0]);
    } else if (kind === 'help') {
      showHelp(values[0]);
    } else if (kind === 'found') {
      markFound(values[0], values[1]);
    } else if (kind === 'won') {
      say(progress.textContent + '. You won!');
      showTitle(true);
      showWin(values);
    }
  }

  // How the latest line ended, as the game tells it: a found word says itself (markFound).
  function sayLineEnd(how) {
    const letters = lettersOf(state.lastLine);
    if (how === 'no word') {
      say(letters + ': no word to find');
    } else if (how === 'found before') {
      say(letters + ': found already');
    } else if (how === 'dropped') {
      say('Line dropped');
    }
  }

  // The game's F1 box, its text given to the tree and said as it opens; null: it closed.
  function showHelp(text) {
    helpBox.hidden = text === null;
    helpBox.textContent = text === null ? '' : text;
    say(text === null ? 'Keys box closed' : text.replace(/\n/g, ' '));
  }

  // The game's win message, drawn again by the page over the game's own: the same words and
  // box, its text black for contrast where the desktop draws it white. `box` is the game's
  // left, top, width and height in the window's pixels.
  function showWin(box) {
    state.winBox = box;
    win.hidden = false;
    placeWin();
  }

  // The win message over the game's, wherever the canvas is shown and at whatever size.
  function placeWin() {
    if (win.hidden || state.geometry === null) {
      return;
    }
    const shown = canvas.getBoundingClientRect();
    const from = board.getBoundingClientRect();
    const scale = shown.width / state.geometry.width;
    const [left, top, width, height] = state.winBox;
    win.style.left = (shown.left - from.left + left * scale) + 'px';
    win.style.top = (shown.top - from.top + top * scale) + 'px';
    win.style.width = width * scale + 'px';
    win.style.height = height * scale + 'px';
    win.style.borderWidth = 5 * scale + 'px';
    win.style.fontSize = 30 * scale + 'px';
  }

  function end() {
    win.hidden = true;
    helpBox.hidden = true;
    state.line = [];
    state.finger = null;
    drawTrace();
  }

  // ---- A finger's line ------------------------------------------------------------------------

  // Where a finger's point takes the line, in the canvas's pixels (`canvasWidth` wide): the
  // press goes to the centre of the square under it, and each later point to the centre of
  // the square nearest it along the level's direction nearest it from there, within the grid,
  // so that a line drawn roughly along a word reads the word. A press off the grid is left
  // as it is, and so is the rest of its line.
  function snapTouch(x, y, isStart, canvasWidth) {
    const geometry = state.geometry;
    if (geometry === null || state.side === 0) {
      return [x, y];
    }
    const scale = canvasWidth / geometry.width;  // canvas pixels a game pixel
    const column = (x / scale - geometry.left) / geometry.square;  // in squares
    const row = (y / scale - geometry.top) / geometry.square;
    const centre = (square) => [(geometry.left + (square[1] + 0.5) * geometry.square) * scale,
                                (geometry.top + (square[0] + 0.5) * geometry.square) * scale];
    if (isStart) {
      const isOnGrid = row >= 0 && row < state.side && column >= 0 && column < state.side;
      state.snapStart = isOnGrid ? [Math.floor(row), Math.floor(column)] : null;
    }
    const from = state.snapStart;
    if (from === null) {
      return [x, y];
    }
    const down = row - (from[0] + 0.5);
    const across = column - (from[1] + 0.5);
    let best = {steps: 0, direction: [0, 0], along: -Infinity};
    for (const direction of state.level > 1 ? AXES.concat(DIAGONALS) : AXES) {
      const length = Math.hypot(direction[0], direction[1]);
      const along = (down * direction[0] + across * direction[1]) / length;
      if (along > best.along) {
        // The squares of the grid that lie this way from the start.
        let room = Infinity;
        for (let k = 0; k < 2; ++k) {
          if (direction[k] !== 0) {
            room = Math.min(room, direction[k] > 0 ? state.side - 1 - from[k] : from[k]);
          }
        }
        best = {steps: Math.max(0, Math.min(room, Math.round(along / length))),
                direction: direction, along: along};
      }
    }
    return centre([from[0] + best.steps * best.direction[0],
                   from[1] + best.steps * best.direction[1]]);
  }

  // Over the canvas, while a finger or a pen draws: the squares the game says the line touches,
  // lit, and a line wide enough to see beside the finger. A mouse's line is the game's alone.
  function drawTrace() {
    const context = trace.getContext('2d');
    const box = board.getBoundingClientRect();
    const density = window.devicePixelRatio || 1;
    const width = Math.round(box.width * density);
    const height = Math.round(box.height * density);
    if (trace.width !== width || trace.height !== height) {
      trace.width = width;
      trace.height = height;
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, trace.width, trace.height);
    if (state.finger === null || state.geometry === null) {
      return;
    }
    context.setTransform(density, 0, 0, density, 0, 0);
    const shown = canvas.getBoundingClientRect();
    const scale = shown.width / state.geometry.width;
    const size = state.geometry.square * scale;
    context.fillStyle = LIT_SQUARE;
    for (const square of state.line) {
      const row = Math.floor(square / state.side);
      const column = square % state.side;
      const left = state.geometry.left + column * state.geometry.square;
      const top = state.geometry.top + row * state.geometry.square;
      context.fillRect(shown.left - box.left + left * scale, shown.top - box.top + top * scale,
                       size, size);
    }
    context.lineCap = 'round';
    context.beginPath();
    context.moveTo(state.finger.from.x - box.left, state.finger.from.y - box.top);
    context.lineTo(state.finger.to.x - box.left, state.finger.to.y - box.top);
    // Seen through: the letters under the finger's line still show.
    context.strokeStyle = FINGER_LINE_EDGE;
    context.lineWidth = FINGER_LINE_PIXELS + 2;
    context.stroke();
    context.strokeStyle = FINGER_LINE;
    context.lineWidth = FINGER_LINE_PIXELS;
    context.stroke();
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (state.finger === null && event.pointerType !== 'mouse' && event.button === 0) {
      const at = {x: event.clientX, y: event.clientY};
      state.finger = {id: event.pointerId, from: at, to: at};
      drawTrace();
    }
  });
  canvas.addEventListener('pointermove', (event) => {
    if (state.finger !== null && state.finger.id === event.pointerId) {
      state.finger.to = {x: event.clientX, y: event.clientY};
      drawTrace();
    }
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    canvas.addEventListener(type, (event) => {
      if (state.finger !== null && state.finger.id === event.pointerId) {
        state.finger = null;
        drawTrace();
      }
    });
  }

  new ResizeObserver(() => {
    placeWin();
    drawTrace();
  }).observe(canvas);

  board.addEventListener('keydown', (event) => {
    if ((event.key === 'r' || event.key === 'R') && !event.ctrlKey && !event.altKey &&
        !event.metaKey && state.side > 0) {
      sayRow();
    }
  });

  // Draws `places` ([first, last] squares) again as lines of the game, once its grid shows.
  function drawPlaces(places, game) {
    const geometry = state.geometry;
    const canvasState = game.glyphgridCanvas;
    if (geometry === null || !canvasState || typeof canvasState.drawLine !== 'function') {
      return;
    }
    const scale = canvas.width / geometry.width;
    const centre = (square) => [
      (geometry.left + (square % state.side + 0.5) * geometry.square) * scale,
      (geometry.top + (Math.floor(square / state.side) + 0.5) * geometry.square) * scale];
    for (const [first, last] of places) {
      if (first < state.side * state.side && last < state.side * state.side) {
        const from = centre(first);
        const to = centre(last);
        canvasState.drawLine(from[0], from[1], to[0], to[1]);
      }
    }
  }

  return {start: start, report: report, end: end, say: say, snapTouch: snapTouch,
          places: () => state.places.slice(), drawPlaces: drawPlaces};
})();
