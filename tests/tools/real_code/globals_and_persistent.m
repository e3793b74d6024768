function n = globals_and_persistent(step)
% A call counter kept in a persistent variable and a global setting.
global SETTINGS DEBUG_LEVEL
persistent calls last_step
if isempty(calls)
    calls = 0;
    last_step = [];
end
if nargin < 1 || isempty(step)
    step = 1;
end
calls = calls + step;
last_step = step;
if isempty(SETTINGS)
    SETTINGS = struct('verbose', false);
end
if SETTINGS.verbose || (~isempty(DEBUG_LEVEL) && DEBUG_LEVEL > 1)
    fprintf('calls: %d (last step %d)\n', calls, last_step);
end
n = calls;
end
