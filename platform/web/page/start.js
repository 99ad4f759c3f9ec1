// Starts the program. This script runs before the module's own script: the module's code is fetched and
// compiled from here while that script and the fonts its windows name are still loading.
'use strict';

const compiledModule = WebAssembly.compileStreaming(fetch('magicnumber.wasm', {credentials: 'same-origin'}));

function startProgram() {
  const fontsReady = Promise.all([
    document.fonts.load('21px Tahoma', 'Аa'),
    document.fonts.load('bold 43px "Comic Sans MS"', 'X'),
  ]);
  return createMagicNumber({
    root: document.getElementById('program'),
    restart: startProgram,
    fontsReady,
    instantiateWasm(imports, receive) {
      compiledModule
        .then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(error => console.error(`The program could not be loaded: ${error}`));
      return {};
    },
  });
}

// The deferred scripts have all run by now, the module's among them.
document.addEventListener('DOMContentLoaded', () => startProgram());
