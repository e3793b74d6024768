function y = moving_average(x, n)
%MOVING_AVERAGE Moving average of a vector with a window of N samples.
%   Y = MOVING_AVERAGE(X, N) returns a vector the size of X. The window is
%   centred; at the edges it shrinks.
%
%   Example:
%       y = moving_average(randn(1, 100), 5);

if nargin < 2 || isempty(n)
    n = 3;
end
validateattributes(n, {'numeric'}, {'scalar', 'positive', 'integer'});
if ~isvector(x)
    error('demo:moving_average:notVector', 'X must be a vector.');
end

x = x(:).';
len = numel(x);
y = zeros(size(x));
half = floor(n / 2);
for k = 1:len
    lo = max(1, k - half);
    hi = min(len, k + half);
    y(k) = sum(x(lo:hi)) / (hi - lo + 1);
end
if iscolumn(x)
    y = y.';
end
end
