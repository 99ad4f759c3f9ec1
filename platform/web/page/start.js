// Starts the program; its module loads while the fonts its windows name do.
'use strict';

function startProgram() {
  const fontsReady = Promise.all([
    document.fonts.load('21px Tahoma', 'Аa'),
    document.fonts.load('bold 43px "Comic Sans MS"', 'X'),
  ]);
  return createMagicNumber({root: document.getElementById('program'), restart: startProgram, fontsReady});
}

startProgram();
