function out = end_indexing_forms(v, c, s)
% The places end appears in indices of real code.
out = v(end);
out(end+1) = v(end-1);
half = v(1:floor(end/2));
tail = v(max(1, end-2):end);
last_two = v([end-1, end]);
mid = v(round(end/2));
out = [out, half, tail, last_two, mid];
inner = c{end}(end);
nested = c{end}{max(1, end-1)};
sf = s.items(end);
sa = s(end).name;
sb = s(end).values(end);
m = magic(4);
corner = m(end, end);
row = m(end, :);
col = m(:, end);
m(end+1, :) = zeros(1, size(m, 2));
m(:, end) = [];
k = numel(v);
w = v(min(k, end));
u = v(length(v):end);
x = v(mod(3, end) + 1);
y = v(helper_index(end));
c{end+1} = 'new';
s(end+1).name = 'added';
s(end).values(end+1) = 3;
out = [out, inner, nested, sf, sb, corner, row, col', w, u, x, y];
end

function k = helper_index(n)
k = max(1, n - 1);
end
