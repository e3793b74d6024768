function [x, info] = matrix_algebra(A, b)
% Linear algebra with several outputs, logical masks and reshaping.
if nargin < 2
    A = magic(4) + eye(4);
    b = (1:4)';
end
[m, n] = size(A);
assert(m == n, 'demo:square', 'A must be square');
x = A \ b;
r = b - A * x;
[Q, R] = qr(A);
[L, U, P] = lu(A);
[V, D] = eig(A' * A);
[~, S, ~] = svd(A);
d = diag(D).';
mask = A > mean(A(:));
A(mask) = 0;
A(logical(eye(n))) = 1;
B = reshape(A, [], 2);
C = permute(cat(3, A, A.'), [2 1 3]);
Z = bsxfun(@minus, A, mean(A, 1));
[rows, cols] = find(A == 1);
lin = sub2ind(size(A), rows, cols);
[ii, jj] = ind2sub(size(A), lin(end));
[vals, ~, group] = unique(round(A(:) * 10) / 10);
counts = accumarray(group, 1);
[mx, where] = max(A, [], 2);
cs = cumsum(A, 2);
dd = diff(A, 1, 1);
k = kron([1 0; 0 1], ones(2));
t = trapz(linspace(0, 1, 11), linspace(0, 1, 11).^2);
p = polyfit(1:5, [2 4 6 8 10], 1);
y = polyval(p, 6);
info = struct('residual', norm(r), 'rank', rank(A), 'det', det(A), ...
    'Q', Q, 'R', R, 'L', L, 'U', U, 'P', P, 'V', V, 'd', d, 'S', S, 'B', B, ...
    'C', C, 'Z', Z, 'ij', [ii jj], 'vals', vals, 'counts', counts, 'mx', mx, ...
    'where', where, 'cs', cs, 'dd', dd, 'k', k, 't', t, 'y', y);
end
