function varargout = solve_system(A, b, varargin)
%SOLVE_SYSTEM Solves A*x = b iteratively, with options as name/value pairs.
%   x = SOLVE_SYSTEM(A, b) uses Jacobi iteration.
%   [x, info] = SOLVE_SYSTEM(A, b, 'tol', 1e-8, 'maxit', 500)

opts = struct('tol', 1e-6, 'maxit', 100, 'verbose', false);
for k = 1:2:numel(varargin)
    name = lower(varargin{k});
    if ~isfield(opts, name)
        error('solve_system:option', 'Unknown option ''%s''.', varargin{k});
    end
    opts.(name) = varargin{k+1};
end

if nargin < 2 || isempty(b), b = ones(size(A, 1), 1); end
D = diag(A);
if any(D == 0)
    error('solve_system:diag', 'Zero on the diagonal.');
end
R = A - diag(D);
x = zeros(size(b));
history = [];

iterate();

info.iterations = numel(history);
info.residual = history(end);
info.converged = history(end) < opts.tol;
[varargout{1:max(nargout, 1)}] = deal(x, info);

    function iterate()
        for it = 1:opts.maxit
            x = (b - R*x) ./ D;
            history(end+1) = norm(A*x - b) / norm(b); %#ok<AGROW>
            report(it);
            if history(end) < opts.tol, break, end
        end
    end

    function report(it)
        if opts.verbose && mod(it, 10) == 0
            fprintf('%4d  %.3e\n', it, history(end));
        end
    end
end

function y = helper_unused(varargin)
y = cellfun(@(v) v', varargin, 'UniformOutput', false);
end
