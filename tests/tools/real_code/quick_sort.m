function v = quick_sort(v, cmp)
% Recursive quicksort with an optional comparison handle.
if nargin < 2
    cmp = @(a, b) a < b;
end
if numel(v) <= 1
    return
end
pivot = v(ceil(end/2));
less = v(arrayfun(@(x) cmp(x, pivot), v));
same = v(v == pivot);
more = v(arrayfun(@(x) cmp(pivot, x), v));
v = [quick_sort(less, cmp), same, quick_sort(more, cmp)];
end
