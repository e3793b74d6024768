% Anonymous functions, cell arrays of them, and @ handles to named functions.
sq = @(x) x.^2;
add = @(a, b) a + b;
noargs = @() disp('called');
k = 3;
scaled = @(x) k * x;              % captures k
compose = @(f, g) @(x) f(g(x));   % returns an anonymous function

ops = {@sin, @cos, @(t) t', @(t) sum(t(:))};
results = cell(size(ops));
for i = 1:numel(ops)
    results{i} = ops{i}([1 2 3]);
end

h = @max;
[m, where] = h([4 9 2]);
mx = feval(@min, [4 9 2]);
y = cellfun(@(s) length(s), {'ab', 'cde', ''});
z = arrayfun(@(v) v * 2, 1:4);
names = cellfun(@upper, {'a', 'b'}, 'UniformOutput', false);

sq_then_add = compose(@(v) v + 1, sq);
val = sq_then_add(3);

handlers = struct('name', {'one', 'two'}, 'fn', {@(x) x, @(x) -x});
out = handlers(2).fn(5);

quote_fn = @() fprintf('it''s %s\n', 'quoted');
quote_fn();
noargs();

opts = optimset('Display', 'off');
root = fzero(@(x) x.^3 - 2, [0 2], opts);
fprintf('%g %g %g %g\n', val, out, root, add(m, where));
