function fns = anon_closures(n)
% Anonymous functions captured in loops, returning handles and comma lists.
fns = cell(1, n);
for k = 1:n
    fns{k} = @(x) x + k;
end
adder = @(a) @(b) a + b;
add5 = adder(5);
r1 = add5(1);
pick = @(v) v(end);
firsts = @(c) cellfun(@(e) e(1), c);
two = @() deal(1, 2);
[p, q] = two();
count_args = @(varargin) numel(varargin);
na = count_args(1, 2, 3);
mat = @(x) [x; x.^2];
cmp = @(a, b) a.name < b.name;
noargs = @() disp('called');
noargs();
tern = @(c, a, b) subsref({b, a}, struct('type', '{}', 'subs', {{c + 1}}));
v = tern(true, 'yes', 'no');
fh = @plus;
s = fh(1, 2);
g = @sum;
gs = g([1 2; 3 4], 2);
h = str2func('max');
hm = h([4 9 2]);
info = functions(add5);
name = func2str(pick);
disp({r1, pick([1 2 3]), firsts({[1 2], [3 4]}), p, q, na, mat(2), v, s, gs, hm, info, name, cmp});
end
