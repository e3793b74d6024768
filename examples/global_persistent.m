% Global and persistent variables: shared settings and a call counter.
function n = global_persistent(reset)
global APP_SETTINGS DEBUG_LEVEL
persistent calls cache

if isempty(calls)
    calls = 0;
    cache = containers.Map();
end
if nargin > 0 && reset
    calls = 0;
    clear cache
    cache = containers.Map();
end

calls = calls + 1;
n = calls;

if isempty(APP_SETTINGS)
    APP_SETTINGS = struct('verbose', true, 'name', 'demo');
end
if ~isempty(DEBUG_LEVEL) && DEBUG_LEVEL > 1
    fprintf('call %d of %s\n', calls, APP_SETTINGS.name);
end
key = sprintf('k%d', n);
cache(key) = n;
end

function set_debug(level)
global DEBUG_LEVEL
DEBUG_LEVEL = level;
end
