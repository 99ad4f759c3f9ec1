// Starts a test page's module once the fonts the forms name are loaded, as the program's page does.
'use strict';

document.addEventListener('DOMContentLoaded', () => {
  const fontsReady = Promise.all([
    document.fonts.load('21px Tahoma', 'Аa'),
    document.fonts.load('bold 43px "Comic Sans MS"', 'X'),
  ]).catch(() => {});
  createTestPage({root: document.getElementById('program'), fontsReady});
});
