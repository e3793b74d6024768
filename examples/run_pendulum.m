function [t, y] = run_pendulum(L, g, tspan)
if nargin < 3, tspan = [0 10]; end
if nargin < 2 || isempty(g), g = 9.81; end
opts = odeset('RelTol', 1e-8, 'AbsTol', 1e-10, ...
              'Events', @(t, y) deal(y(1), 1, -1));
[t, y] = ode45(@rhs, tspan, [pi/4; 0], opts);
figure; plot(t, y(:, 1), '-', t, y(:, 2), '--');
legend('\theta', '\omega'); xlabel('t [s]');
    function dy = rhs(~, y)
        dy = [y(2); -g/L*sin(y(1))];
    end
end
function r = fact(n)
if n <= 1
    r = 1;
else
    r = n * fact(n - 1);
end
end
