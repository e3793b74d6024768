% Function file without closing ends: a main function followed by local functions.
function result = local_functions_noend(data, mode)
%LOCAL_FUNCTIONS_NOEND Summarises data with the chosen mode.
%   RESULT = LOCAL_FUNCTIONS_NOEND(DATA) uses the mean.
%   RESULT = LOCAL_FUNCTIONS_NOEND(DATA, MODE) with MODE 'mean', 'median' or 'range'.
if nargin < 2
    mode = 'mean';
end
if ~isnumeric(data)
    error('summary:badInput', 'Data must be numeric, not %s.', class(data));
end
switch lower(mode)
    case 'mean'
        result = average(data);
    case 'median'
        result = middle(sort(data(:)));
    otherwise
        result = spread(data);
end

function m = average(x)
% Plain mean of all elements.
m = sum(x(:)) / numel(x);

function m = middle(x)
n = numel(x);
if mod(n, 2) == 1
    m = x((n + 1) / 2);
else
    m = (x(n/2) + x(n/2 + 1)) / 2;
end

function r = spread(x)
r = max(x(:)) - min(x(:));
return

function unused(varargin)
% A local function with varargin and no outputs.
disp(nargin);
