function r = plus(p, q)
%PLUS Sum of two polynomials, or of a polynomial and a number.
p = Polynomial(p);
q = Polynomial(q);
n = max(numel(p.coef), numel(q.coef));
a = [zeros(1, n - numel(p.coef)), p.coef];
b = [zeros(1, n - numel(q.coef)), q.coef];
r = Polynomial(a + b);
end
