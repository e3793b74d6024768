% A script that sets globals before it calls a function that reads them.
global SETTINGS
SETTINGS.verbose = true;
SETTINGS.name = 'run';
n = globals_and_persistent(2);
n = globals_and_persistent();
global DEBUG_LEVEL;
DEBUG_LEVEL = 2;
fprintf('%s: %d\n', SETTINGS.name, n);
clear global DEBUG_LEVEL
