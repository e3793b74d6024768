function [out, count] = process_data(data, varargin)
%PROCESS_DATA Processes the given data.
%   [OUT, COUNT] = PROCESS_DATA(DATA) does things.
p = inputParser;
addParameter(p, 'Limit', 10, @isnumeric);
parse(p, varargin{:});
opts = p.Results;
out = zeros(size(data, 1), 1);
count = 0;
for k = 1:numel(data)
    if data(k) > opts.Limit && ~isempty(data(k:end))
        out(k) = data(k)^2 - 1;   % square it
        count = count + 1;
    elseif data(k) < 0
        continue
    else
        out(end+1) = -data(k)';
    end
end
names = {'a', 'b'; 'c', 'd'};
s.field = [1 2 3; 4 5 6];
s.(names{1}) = @(x, y) x.^2 + y;
m = [1, -2, +3
     4 -5 6];
x = a.b{2}(3).c;
[~, idx] = max(out);
while true
    break;
end
switch lower(opts.Mode)
    case {'fast', 'quick'}
        disp('fast');
    case 'slow'
        disp('slow');
    otherwise
        error('bad:mode', 'Unknown mode %s', opts.Mode);
end
try
    y = 1 / 0;
catch err
    rethrow(err);
end
global G1 G2
persistent calls
if isempty(calls), calls = 0; end
calls = calls + 1;
result = sum(out(:)) ...
    + count;
hold on
fprintf('%d\n', result);
fh = @sin;
v = fh(pi/2);
c = ?handle;
z = {};
w = [];
t = x';
u = [x' y'];
q = a(:, end-1);
end

function r = helper(x)
    r = x * 2;
end
