%% Signal analysis script, written the way such scripts usually are.
clear all; close all; clc
format long g

fs = 1000;                      % sampling rate [Hz]
t = (0:1/fs:1-1/fs)';           % column of times
x = sin(2*pi*50*t) + 0.5*sin(2*pi*120*t) + 0.2*randn(size(t));
x(x > 2 | x < -2) = NaN;        % clip outliers
valid = x(~isnan(x) & abs(x) > 1e-3);

%% Spectrum
n = numel(x);
X = fft(x(~isnan(x)));
P2 = abs(X / n);
P1 = P2(1:floor(n/2)+1);
P1(2:end-1) = 2*P1(2:end-1);
f = fs*(0:(n/2))/n;
[pk, ipk] = max(P1(:));
fprintf('Peak of %.3f at %g Hz\n', pk, f(ipk));

%% Windows, as a cell array of handles
windows = {@(m) ones(m, 1), ...
           @(m) 0.5 - 0.5*cos(2*pi*(0:m-1)'/(m-1)), ...   % Hann
           @hamming};
names = {'rect', 'hann', 'hamming'};
for k = 1:numel(windows)
    try
        w = windows{k}(n);
    catch err
        warning('signal:window', 'Window %s failed: %s', names{k}, err.message);
        continue
    end
    y = x .* w;
    results(k).name = names{k};       %#ok<SAGROW>
    results(k).energy = sum(y(~isnan(y)).^2);
end

%% Report
energies = [results.energy];
[~, order] = sort(energies, 'descend');
for k = order
    fprintf('%-8s %10.4f\n', results(k).name, results(k).energy);
end
msg = sprintf('It''s done: %d windows', numel(results));
disp(msg); disp(repmat('-', 1, numel(msg)))

%% Plot
figure('Name', 'Signal');
subplot(2, 1, 1)
plot(t, x, 'b-', 'LineWidth', 1); hold on; grid on
plot(t(ipk), x(ipk), 'ro')
xlabel('t [s]'); ylabel('x(t)');
title(sprintf('Signal with %d samples', n))
subplot(2, 1, 2)
semilogy(f, P1'); axis tight
legend show
hold off
drawnow
