function handles_demo()
% Function handles and anonymous functions of every common shape.
sq = @(x) x.^2;
add = @(a, b) a + b;
k = 3;
scale = @(x) k * x;
compose = @(f, g) @(x) f(g(x));
h = compose(sq, scale);
fprintf('%g\n', h(2));
fns = {@sin, @cos, @(t) t};
for i = 1:numel(fns)
    f = fns{i};
    disp(func2str(f));
    disp(f(pi/4));
end
vals = arrayfun(@(v) add(v, 1), 1:5);
strs = cellfun(@num2str, num2cell(vals), 'UniformOutput', false);
lens = cellfun('length', strs);
g = @local_helper;
disp(g(lens));
m = containers.Map();
m('a') = 1;
noop = @() [];
noop();
cb = @(src, evt) disp(class(src));
cb(1, []);
p = str2func('@(z) z + 1');
disp(p(1));
end

function r = local_helper(v)
r = sum(v);
end
