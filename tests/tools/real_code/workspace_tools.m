function workspace_tools(value)
% Reads and writes the caller's workspace, as interactive helpers do.
name = inputname(1);
if isempty(name)
    name = 'value';
end
assignin('base', [name '_copy'], value);
if evalin('base', sprintf('exist(''%s'', ''var'')', name))
    fprintf('%s is in the base workspace\n', name);
end
where = which('workspace_tools');
vars = evalin('caller', 'who');
for k = 1:numel(vars)
    v = evalin('caller', vars{k});
    fprintf('%-12s %s\n', vars{k}, class(v));
end
if exist('demo_probe', 'builtin') == 5
    disp(where);
end
level = Level.fromText('low');
switch level
    case Level.Low
        disp('low');
    case {Level.Medium, Level.High}
        disp('higher');
end
end
