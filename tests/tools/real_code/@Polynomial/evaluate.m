function y = evaluate(p, x)
y = polyval(p.coef, x);
