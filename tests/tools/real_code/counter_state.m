function n = counter_state(cmd)
%COUNTER_STATE A counter kept in a persistent variable, and a global log.
persistent count
global LOG_LEVEL DEMO_LOG
if isempty(count)
    count = 0;
end
if isempty(LOG_LEVEL)
    LOG_LEVEL = 1;
end
if nargin == 0
    cmd = 'get';
end
switch cmd
    case 'inc'
        count = count + 1;
    case 'reset'
        count = 0;
    case 'get'
    otherwise
        error('counter_state:cmd', 'Bad command');
end
if LOG_LEVEL > 1
    DEMO_LOG{end+1} = sprintf('%s -> %d', cmd, count);
end
n = count;
