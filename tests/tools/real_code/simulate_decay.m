function [t, y] = simulate_decay(k, y0, tspan)
% Integrates dy/dt = -k*y with a fixed-step solver and an event check.
if nargin < 3, tspan = [0 10]; end
h = (tspan(2) - tspan(1)) / 1000;
t = tspan(1):h:tspan(2);
y = zeros(size(t));
y(1) = y0;
rhs = @(tt, yy) -k * yy;
for n = 1:numel(t) - 1
    k1 = rhs(t(n), y(n));
    k2 = rhs(t(n) + h/2, y(n) + h/2 * k1);
    k3 = rhs(t(n) + h/2, y(n) + h/2 * k2);
    k4 = rhs(t(n) + h, y(n) + h * k3);
    y(n+1) = y(n) + h/6 * (k1 + 2*k2 + 2*k3 + k4);
    if y(n+1) < 1e-6 * y0
        t = t(1:n+1);
        y = y(1:n+1);
        break
    end
end
end
