function y = f(x)
% doc
y = [x -1; x' 2] * 3;
hold on
if y, disp hi, end
end
