function results = parallel_sweep(params, n)
% A parameter sweep in a parallel loop with a reduction, a sliced output
% and a broadcast table, then a block run on every worker.
if nargin < 2, n = numel(params); end
results = zeros(1, n);
total = 0;
lookup = linspace(0, 1, 11);
parfor k = 1:n
    p = params(k);
    value = sum(lookup .^ p);
    results(k) = value;
    total = total + value;
end
fprintf('total %g\n', total);
spmd
    part = numel(lookup) * 2;
    fprintf('block part %d\n', part);
end
end
