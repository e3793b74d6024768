function varargout = forward_args(fn, varargin)
% Calls fn with the arguments given and returns what it asked for.
[varargout{1:nargout}] = fn(varargin{:});
c = varargin;
[a, b] = c{1:2};
m = [c{:}];
n = numel([varargin{:}]);
fprintf('%d %d %d\n', a, b, n);
disp(m);
end
