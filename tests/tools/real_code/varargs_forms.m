function varargout = varargs_forms(varargin)
% Variable argument lists in and out.
narginchk(0, 5);
if nargin == 0
    varargout = {};
    return;
end
opts = struct('scale', 1, 'offset', 0);
args = varargin;
if mod(numel(args), 2) == 1
    data = args{1};
    args(1) = [];
else
    data = [];
end
for k = 1:2:numel(args)
    name = lower(args{k});
    if isfield(opts, name)
        opts.(name) = args{k+1};
    else
        error('demo:badOption', 'Unknown option "%s".', args{k});
    end
end
result = data * opts.scale + opts.offset;
varargout{1} = result;
if nargout > 1
    varargout{2} = opts;
end
[varargout{3:nargout}] = deal([]);
end
