function d = edit_distance(a, b)
% Levenshtein distance of two strings by dynamic programming.
m = length(a);
n = length(b);
D = zeros(m + 1, n + 1);
D(:, 1) = (0:m)';
D(1, :) = 0:n;
for i = 2:m+1
    for j = 2:n+1
        cost = ~(a(i-1) == b(j-1));
        D(i, j) = min([D(i-1, j) + 1, D(i, j-1) + 1, D(i-1, j-1) + cost]);
    end
end
d = D(end, end);
end
