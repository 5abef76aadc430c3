// The page around the game: starts a game on the chosen words and offers the next one. Each
// game is a fresh module instance whose main runs once on the word file.
'use strict';
const WORD_FILE = '/words.txt';
const page = {
  start: document.getElementById('start'),
  messages: document.getElementById('messages'),
  bar: document.getElementById('bar'),
  again: document.getElementById('again'),
  canvas: document.getElementById('game'),
  list: document.getElementById('list'),
  status: 'choosing',  // then 'playing', then 'ended'
  game: null,  // the running game's module
  isNextWaiting: false,  // New game was asked for while a game ran
};

function showMessage(text) {
  page.messages.textContent += text + '\n';
}

function showChoice() {
  page.status = 'choosing';
  page.messages.textContent = '';
  page.bar.hidden = true;
  page.canvas.hidden = true;
  page.start.hidden = false;
}

// What New game starts once no game runs: the choice of a list.
function startNextGame() {
  showChoice();
}

function gameEnded(status) {
  page.status = 'ended';
  page.game = null;
  page.canvas.dataset.exitStatus = status;
  if (page.isNextWaiting) {
    page.isNextWaiting = false;
    startNextGame();
    return;
  }
  page.canvas.hidden = status !== 0;
  page.again.focus();
}

// New game: ends the running game, if there is one, and then starts the next. The game ends
// as after Escape, through its own loop; a game still loading ends as soon as its window opens.
function newGame() {
  if (page.status !== 'playing') {
    startNextGame();
    return;
  }
  page.isNextWaiting = true;
  page.game.endRequested = true;
  const canvas = page.game.glyphgridCanvas;
  if (canvas) {
    canvas.end();
  }
}

// Runs the game's main on `bytes`, the word file's contents, written to the module's files.
function play(bytes) {
  if (page.status === 'playing') {
    return;
  }
  page.status = 'playing';
  page.messages.textContent = '';
  page.start.hidden = true;
  page.bar.hidden = false;
  page.canvas.hidden = false;
  delete page.canvas.dataset.exitStatus;
  // The module is this object, filled in by the module's script.
  page.game = {
    canvas: page.canvas,
    arguments: [WORD_FILE],
    preRun: [(module) => module.FS.writeFile(WORD_FILE, bytes)],
    print: showMessage,
    printErr: showMessage,
    onExit: gameEnded,
  };
  createGlyphgrid(page.game).catch((error) => {
    showMessage(String(error));
    gameEnded(1);
  });
}

async function playList(name) {
  const response = await fetch('lists/' + encodeURIComponent(name) + '.txt');
  if (!response.ok) {
    showMessage('The word list ' + name + ' could not be loaded.');
    return;
  }
  play(new Uint8Array(await response.arrayBuffer()));
}

document.getElementById('playList').addEventListener('click', () => playList(page.list.value));
document.getElementById('file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) {
    play(new Uint8Array(await file.arrayBuffer()));
  }
});
document.getElementById('playWords').addEventListener('click', () => {
  play(new TextEncoder().encode(document.getElementById('words').value));
});
page.again.addEventListener('click', newGame);

// The service worker keeps the site for playing offline.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.warn('The page will not load offline: ' + error);
  });
}

// ?list=NAME starts a bundled list at once.
const named = new URLSearchParams(location.search).get('list');
if (named !== null) {
  const isBundled = Array.from(page.list.options).some((option) => option.value === named);
  if (isBundled) {
    page.list.value = named;
    playList(named);
  } else {
    showMessage('There is no word list called ' + named + '.');
  }
}
