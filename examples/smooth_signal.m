function [y, info] = smooth_signal(x, varargin)
%SMOOTH_SIGNAL Smooth a signal with a moving window.
%   Y = SMOOTH_SIGNAL(X) smooths the vector X with a window of 5 samples.
%
%   Y = SMOOTH_SIGNAL(X, 'Window', N, 'Method', M) chooses the window
%   length N and the method M ('mean', 'median' or 'gauss').
%
%   [Y, INFO] = SMOOTH_SIGNAL(...) also returns a struct with the options.
%
%   Example:
%       t = linspace(0, 1, 200);
%       y = smooth_signal(sin(2*pi*t) + 0.1*randn(size(t)), 'Window', 9);
%
%   See also FILTER, CONV, MOVMEAN.

%   Copyright 2019 The Example Authors.

narginchk(1, Inf);
if ~isnumeric(x) || ~isvector(x)
    error('sigtools:smooth_signal:badInput', ...
          'X must be a numeric vector, got a %s of size %s.', ...
          class(x), mat2str(size(x)));
end

p = inputParser;
p.FunctionName = 'smooth_signal';
p.KeepUnmatched = false;
addRequired(p, 'x', @isnumeric);
addParameter(p, 'Window', 5, @(n) isscalar(n) && n >= 1 && mod(n, 2) == 1);
addParameter(p, 'Method', 'mean', @(s) any(strcmpi(s, {'mean', 'median', 'gauss'})));
addParameter(p, 'Verbose', false, @islogical);
parse(p, x, varargin{:});
opts = p.Results;

w = opts.Window;
half = (w - 1)/2;
n = numel(x);
isRow = size(x, 1) == 1;
x = x(:);
y = zeros(size(x));

switch lower(opts.Method)
    case 'mean'
        k = ones(w, 1)/w;
        xp = [repmat(x(1), half, 1); x; repmat(x(end), half, 1)];
        y = conv(xp, k, 'valid');
    case 'median'
        for i = 1:n
            lo = max(1, i-half); hi = min(n, i+half);
            y(i) = median(x(lo:hi));
        end
    case 'gauss'
        sigma = w/6;
        t = (-half:half)';
        k = exp(-t.^2/(2*sigma^2));
        k = k./sum(k);
        y = conv(x, k, 'same');
    otherwise
        error('sigtools:smooth_signal:badMethod', 'Unknown method ''%s''.', opts.Method);
end

if isRow, y = y.'; end

if opts.Verbose
    fprintf('smooth_signal: %d samples, window %d, method %s\n', n, w, opts.Method);
    fprintf('  max change: %.3g%%\n', 100*max(abs(y(:) - x(:)))/max(abs(x)));
end

if nargout > 1
    info = struct('window', w, 'method', opts.Method, ...
                  'unmatched', {fieldnames(p.Unmatched)});
end
