//# allFunctionsCalledOnLoad
// Chromium's compile hint, first in the file: the module's functions build the first windows as the page
// loads, so they are compiled while the script downloads, off the page's thread, not each at its first call.
