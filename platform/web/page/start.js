// Starts the program once the fonts its windows name are loaded: labels take the size of their text.
'use strict';

async function startProgram() {
  const root = document.getElementById('program');
  await Promise.all([
    document.fonts.load('21px Tahoma', 'Аa'),
    document.fonts.load('bold 21px Tahoma', 'Аa'),
    document.fonts.load('bold 43px "Comic Sans MS"', 'X'),
  ]);
  await createMagicNumber({root, restart: startProgram});
}

startProgram();
