%% Checks of the helpers, one section each
% Run section by section; each prints PASS or FAIL.

%% moving_average keeps the length
x = 1:10;
y = moving_average(x, 3);
if numel(y) == numel(x), disp('PASS'), else, disp('FAIL'), end

%% safe_divide returns Inf for a zero divisor
r = safe_divide(1, 0);
assert(isinf(r), 'safe_divide(1, 0) should be Inf');

%% parse_options takes name-value pairs
opts = parse_options(struct('Tol', 1), 'Tol', 1e-3);
assert(abs(opts.Tol - 1e-3) < eps, 'Tol not taken');

%% errors are caught with their identifier
try
    error('demo:check', 'A failure on purpose.');
catch err
    assert(strcmp(err.identifier, 'demo:check'));
end
fprintf('%d sections run\n', 4);
