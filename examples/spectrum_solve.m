%% Section 1: set-up
clear all; close all; clc
format long g
N = 1e3;          % samples
fs = 8e3;         % sampling frequency
t = (0:N-1)'/fs;
x = sin(2*pi*440*t) + 0.5*randn(size(t));
X = fft(x);
P2 = abs(X/N);
P1 = P2(1:N/2+1);
P1(2:end-1) = 2*P1(2:end-1);
f = fs*(0:(N/2))/N;

%% Section 2: linear algebra
A = magic(4);
b = A(:, end);
y = A\b;
z = b'/A;
[Q, R] = qr(A);
[U, S, V] = svd(A, 'econ');
e = eig(A);
Ainv = inv(A);  %#ok<NASGU>
C = A .* A' ./ (1 + A.^2);
D = A.\2;
K = kron(eye(2), ones(2));
n = norm(A - A', 'fro');
tol = 1e-10; maxit = 100;
for it = 1:maxit
    r = b - A*y;
    if norm(r) < tol, break, end
    y = y + A\r;
end

%% Section 3: logical indexing and find
mask = x > 0 & x < 1 | isnan(x);
x(~mask) = NaN;
idx = find(x > mean(x), 1, 'first');
[row, col] = find(A == max(A(:)));
cnt = nnz(A(:) > 5);
any(x(:)), all(isfinite(x))
x(isnan(x)) = [];

%% Section 4: integers and big constants
u = uint64(18446744073709551615);
i64 = int64(-9223372036854775808);
small = int8(-5);
v = double(intmax('int32')) + 1;
h = 0.5e-3; g = 1.E3; k = .25; m = 5.;
cplx = 3 + 4i; cplx2 = 2.5j; cplx3 = 1e3i;

%% Section 5: plots
figure('Name', 'Spectrum', 'NumberTitle', 'off');
subplot(2, 1, 1);
plot(t, x, 'b.-'); hold on; plot(t(1:10:end), x(1:10:end), 'ro');
xlabel('Time (s)'); ylabel('x(t)');
legend({'signal', 'samples'}, 'Location', 'best');
subplot(2,1,2)
semilogy(f, P1)
axis tight
axis([0 fs/2 1e-4 1])
grid minor
set(gca, 'XTick', 0:500:fs/2, 'XTickLabel', arrayfun(@(v) sprintf('%d', v), 0:500:fs/2, 'UniformOutput', false));
colormap(jet(256)); colorbar
drawnow
print -dpng spectrum.png
saveas(gcf, 'spectrum.fig');
